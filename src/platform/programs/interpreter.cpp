#include "platform/programs/interpreter.h"

#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/dos/host_io.h"

namespace platform {

namespace {

// The loader an ELF program names (PT_INTERP), for a header of this class and the host's
// byte order; empty when it names none or cannot be read.
template <typename Header, typename ProgramHeader>
std::string ElfInterpreter(int fd) {
    constexpr int kMostProgramHeaders = 128;
    Header header{};
    if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        header.e_phentsize != sizeof(ProgramHeader)) {
        return {};
    }
    for (int i = 0; i < header.e_phnum && i < kMostProgramHeaders; ++i) {
        ProgramHeader entry{};
        const auto at =
            static_cast<off_t>(header.e_phoff + static_cast<uint64_t>(i) * sizeof entry);
        if (pread(fd, &entry, sizeof entry, at) != static_cast<ssize_t>(sizeof entry)) return {};
        if (entry.p_type != PT_INTERP) continue;
        std::string name(std::min<size_t>(entry.p_filesz, PATH_MAX), '\0');
        const ssize_t n = pread(fd, name.data(), name.size(), static_cast<off_t>(entry.p_offset));
        if (n <= 0) return {};
        name.resize(strnlen(name.data(), static_cast<size_t>(n)));
        return name;
    }
    return {};
}

}  // namespace

std::string InterpreterOf(const std::string& path, bool* script) {
    const Descriptor file(OpenHostFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char head[EI_NIDENT + 128];
    const ssize_t n = file.get() < 0 ? -1 : pread(file.get(), head, sizeof head, 0);
    if (n < 4) return {};
    const std::string_view start(head, static_cast<size_t>(n));
    if (script != nullptr) *script = start.starts_with("#!");
    if (start.starts_with("#!")) {
        // The name ends where the kernel ends it: at a blank, the line's end or a NUL.
        std::string_view rest = start.substr(2);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        return std::string(rest.substr(0, rest.find_first_of(std::string_view(" \t\r\n\0", 5))));
    }
    const unsigned char hostOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (n < EI_NIDENT || !start.starts_with(ELFMAG) || head[EI_DATA] != hostOrder) return {};
    if (head[EI_CLASS] == ELFCLASS32) return ElfInterpreter<Elf32_Ehdr, Elf32_Phdr>(file.get());
    if (head[EI_CLASS] == ELFCLASS64) return ElfInterpreter<Elf64_Ehdr, Elf64_Phdr>(file.get());
    return {};
}

}  // namespace platform

// The interpreter a program asks for, from any first bytes: a script's "#!" name holds no
// blank, line end or NUL and is the start of its line; an ELF loader's name is bytes of the
// file without a NUL; anything else names none. An ELF program of either class, its program
// headers and its loader's name wherever the input puts them, gives that name.
#include <elf.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_host.h"
#include "platform/programs/interpreter.h"

namespace {

template <typename T>
void Put(std::string& file, size_t at, const T& value) {
    if (file.size() < at + sizeof value) file.resize(at + sizeof value, '\0');
    std::memcpy(file.data() + at, &value, sizeof value);
}

// An ELF program of this class whose program header `interp` of `count` names `name` as
// its loader, the headers `gap` bytes past the file header and the name `nameGap` past them.
template <typename Header, typename ProgramHeader>
std::string ElfProgram(unsigned char elfClass, std::string_view name, int count, int interp,
                       size_t gap, size_t nameGap) {
    std::string file;
    Header header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_phoff = sizeof header + gap;
    header.e_phentsize = sizeof(ProgramHeader);
    header.e_phnum = static_cast<uint16_t>(count);
    Put(file, 0, header);
    const size_t nameAt = header.e_phoff + count * sizeof(ProgramHeader) + nameGap;
    for (int i = 0; i < count; ++i) {
        ProgramHeader entry{};
        entry.p_type = i == interp ? PT_INTERP : PT_LOAD;
        if (i == interp) {
            entry.p_offset = nameAt;
            entry.p_filesz = name.size() + 1;
        }
        Put(file, header.e_phoff + i * sizeof entry, entry);
    }
    file.resize(nameAt, 'x');
    file += std::string(name) + '\0';
    return file;
}

std::string Interpreter(std::string_view bytes, bool* script = nullptr) {
    fuzz::WriteFile("program", bytes);
    return platform::InterpreterOf(fuzz::TreeRoot() + "/program", script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    bool script = false;
    const std::string named = Interpreter(bytes, &script);
    if (bytes.size() >= 4) fuzz::Check(script == bytes.starts_with("#!"), "a script is told");
    if (script) {
        fuzz::Check(named.find_first_of(std::string_view(" \t\r\n\0", 5)) == std::string::npos,
                    "a script's interpreter holds no blank, line end or NUL");
        std::string_view line = bytes.substr(2);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        fuzz::Check(line.starts_with(named), "the interpreter begins the line");
    } else if (!named.empty()) {
        fuzz::Check(bytes.starts_with(ELFMAG), "only an ELF program names a loader");
        fuzz::Check(
            named.find('\0') == std::string::npos && bytes.find(named) != std::string_view::npos,
            "a loader's name is bytes of the file");
    }

    // An ELF program built around a name from the input.
    if (size < 5) return 0;
    const int count = 1 + data[0] % 8;
    const int interp = data[1] % count;
    const size_t gap = data[2];
    const size_t nameGap = data[3] * 16;
    std::string_view name = bytes.substr(5);
    name = name.substr(0, std::min<size_t>(name.find('\0'), 255));
    if (name.empty()) return 0;
    const std::string program =
        data[4] % 2 == 0
            ? ElfProgram<Elf64_Ehdr, Elf64_Phdr>(ELFCLASS64, name, count, interp, gap, nameGap)
            : ElfProgram<Elf32_Ehdr, Elf32_Phdr>(ELFCLASS32, name, count, interp, gap, nameGap);
    fuzz::Check(Interpreter(program) == name, "an ELF program's loader is read wherever it lies");
    return 0;
}

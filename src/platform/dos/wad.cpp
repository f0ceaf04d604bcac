// The WAD reader: the header parsed and placed against the file's size, the directory read
// in pieces, a lump by name, its bytes under a bound.
#include "platform/dos/wad.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"

namespace platform {

namespace {

// The directory is read this many entries (64 KiB) at a time.
constexpr size_t kEntriesReadAtOnce = 4096;

uint32_t LittleEndian32(const char* bytes) {
    uint32_t value = 0;
    // Runs from the highest byte down, so the bytes 01 02 00 00 give 0x0201, 513. The cast to
    // uint8_t matters where char is signed: a byte of 0x80 or more would otherwise widen to a
    // negative number and set all the higher bits.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLumpName(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

void Fail(WadError* why, WadError error) {
    if (why != nullptr) *why = error;
}

// A regular file opened for reading without waiting on what it turns out to be; -1 when
// it is none or cannot be opened.
int OpenRegularFile(const std::string& hostPath, uint64_t& size) {
    Descriptor fd(OpenHostFile(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // The flag served only the open; what follows reads the file through an ordinary blocking
    // descriptor.
    fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    size = static_cast<uint64_t>(st.st_size);
    return fd.Release();
}

// A read may bring fewer bytes than asked, so it goes on from where the last one stopped. The end
// of the file before `count` bytes counts as failure, and `into` may then be partly filled.
bool ReadExactlyAt(int fd, uint64_t offset, char* into, size_t count) {
    while (count > 0) {
        const ssize_t n = ReadSomeAt(fd, into, count, offset);
        if (n <= 0) return false;
        into += n;
        count -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

}  // namespace

// Held through a shared_ptr, so copies of a Wad share one descriptor. Reads name their offset, so
// the copies keep no common position.
struct Wad::File {
    Descriptor fd;
};

std::optional<WadHeader> ParseWadHeader(std::string_view bytes) {
    if (bytes.size() < kWadHeaderBytes) return std::nullopt;
    const std::string_view magic = bytes.substr(0, 4);
    if (magic != "IWAD" && magic != "PWAD") return std::nullopt;
    return WadHeader{magic == "IWAD" ? WadKind::Iwad : WadKind::Pwad,
                     LittleEndian32(bytes.data() + 4), LittleEndian32(bytes.data() + 8)};
}

std::optional<WadHeader> ReadWadHeader(const std::string& hostPath) {
    uint64_t size = 0;
    const Descriptor fd(OpenRegularFile(hostPath, size));
    char header[kWadHeaderBytes];
    if (fd.get() < 0 || !ReadExactlyAt(fd.get(), 0, header, sizeof header)) return std::nullopt;
    return ParseWadHeader(std::string_view(header, sizeof header));
}

std::optional<Wad> Wad::Open(const std::string& hostPath, WadError* why) {
    auto file = std::make_shared<File>();
    uint64_t size = 0;
    file->fd.Reset(OpenRegularFile(hostPath, size));
    if (file->fd.get() < 0) {
        Fail(why, WadError::Unreadable);
        return std::nullopt;
    }
    return Checked(std::move(file), {}, size, why);
}

std::optional<Wad> Wad::OpenDos(std::string_view dosPath, WadError* why) {
    std::string host;
    // A DosError becomes Unreadable here; any other exception passes on to the caller.
    try {
        host = ResolveDosPath(dosPath, "open");
    } catch (const DosError&) {
        Fail(why, WadError::Unreadable);
        return std::nullopt;
    }
    return Open(host, why);
}

std::optional<Wad> Wad::OfBytes(std::string_view bytes, WadError* why) {
    return Checked(nullptr, bytes, bytes.size(), why);
}

std::optional<Wad> Wad::Checked(std::shared_ptr<const File> file, std::string_view bytes,
                                uint64_t size, WadError* why) {
    // Built with an empty header first, so that the header itself is read through ReadAt, the same
    // way for a file and for bytes in memory.
    Wad wad(std::move(file), bytes, size, WadHeader{});
    char header[kWadHeaderBytes];
    if (size < kWadHeaderBytes) {
        Fail(why, WadError::NoHeader);
        return std::nullopt;
    }
    if (!wad.ReadAt(0, header, sizeof header)) {
        Fail(why, WadError::Unreadable);
        return std::nullopt;
    }
    const std::optional<WadHeader> parsed = ParseWadHeader(std::string_view(header, sizeof header));
    if (!parsed) {
        Fail(why, WadError::NoHeader);
        return std::nullopt;
    }
    wad.header_ = *parsed;
    // Summed in 64 bits, where the largest 32-bit count and offset cannot overflow. With the
    // directory at 12 and 2 lumps the end is 12 + 2 * 16 = 44, so a file of 43 bytes is refused.
    if (wad.DirectoryEnd() > size) {
        Fail(why, WadError::DirectoryPastEnd);
        return std::nullopt;
    }
    Fail(why, WadError::None);
    return wad;
}

bool Wad::ReadAt(uint64_t offset, char* into, size_t count) const {
    // Written as a subtraction because offset + count could wrap around; the first test keeps
    // size_ - offset from going below zero.
    if (offset > size_ || count > size_ - offset) return false;
    if (file_ == nullptr) {
        std::copy_n(bytes_.data() + offset, count, into);
        return true;
    }
    return ReadExactlyAt(file_->fd.get(), offset, into, count);
}

bool Wad::ForEachLump(const std::function<bool(const WadLump&)>& visit) const {
    // Checked has already held the lump count against the size, and one piece is the most that is
    // allocated: 5 lumps take 80 bytes, 5000 take 65536 and are read as 4096 and then 904.
    std::string entries(std::min<size_t>(kEntriesReadAtOnce, header_.lumpCount) * kWadEntryBytes,
                        '\0');
    WadLump lump;
    for (uint32_t first = 0; first < header_.lumpCount; first += kEntriesReadAtOnce) {
        const size_t count = std::min<size_t>(kEntriesReadAtOnce, header_.lumpCount - first);
        const uint64_t at = header_.directoryOffset + uint64_t{first} * kWadEntryBytes;
        if (!ReadAt(at, entries.data(), count * kWadEntryBytes)) return false;
        for (size_t i = 0; i < count; ++i) {
            const char* entry = entries.data() + i * kWadEntryBytes;
            const std::string_view padded(entry + 8, kWadNameBytes);
            lump.offset = LittleEndian32(entry);
            lump.size = LittleEndian32(entry + 4);
            // A name of the full 8 bytes has no NUL: find gives npos, which the min brings down to
            // 8.
            lump.name.assign(padded.substr(0, std::min(padded.find('\0'), padded.size())));
            // A visitor that stops early is still a success; false is kept for a failed read. The
            // same `lump` is refilled for each entry, so a visitor copies what it wants to keep.
            if (!visit(lump)) return true;
        }
    }
    return true;
}

bool Wad::LastLumpNamed(std::string_view name, std::optional<WadLump>& found) const {
    found.reset();
    // An entry's name has at most 8 bytes, so a longer one is absent without reading the
    // directory.
    if (name.size() > kWadNameBytes) return true;
    return ForEachLump([&](const WadLump& lump) {
        if (SameLumpName(lump.name, name)) found = lump;
        return true;
    });
}

std::optional<WadLump> Wad::FindLump(std::string_view name) const {
    std::optional<WadLump> found;
    // After a failed read `found` may hold an earlier match, which is dropped, as an unread later
    // entry could replace it.
    return LastLumpNamed(name, found) ? found : std::nullopt;
}

LumpRead Wad::ReadLump(const WadLump& lump, size_t most, std::string& bytes) const {
    bytes.clear();
    // Both bounds are tested before the resize, so a false size in the directory allocates
    // nothing. A lump that is past the end and also too large is reported as PastEnd.
    if (uint64_t{lump.offset} + lump.size > size_) return LumpRead::PastEnd;
    if (lump.size > most) return LumpRead::TooLarge;
    bytes.resize(lump.size);
    if (!ReadAt(lump.offset, bytes.data(), bytes.size())) {
        bytes.clear();
        return LumpRead::Unreadable;
    }
    return LumpRead::Read;
}

LumpRead Wad::ReadLump(std::string_view name, size_t most, std::string& bytes) const {
    bytes.clear();
    std::optional<WadLump> lump;
    // Uses LastLumpNamed rather than FindLump, which gives none both for a missing lump and for a
    // failed read.
    if (!LastLumpNamed(name, lump)) return LumpRead::Unreadable;
    return lump ? ReadLump(*lump, most, bytes) : LumpRead::Missing;
}

}  // namespace platform

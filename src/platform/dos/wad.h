// A WAD, the games' file of lumps: its header (IWAD or PWAD, the number of lumps, where
// their directory starts), the directory's entries and a lump's bytes. Every count and
// offset is checked against the file's size before anything is read by it, and only what
// is asked for is read: a header that claims four billion lumps costs twelve bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class WadKind { Iwad, Pwad };

// "IWAD" or "PWAD", the lump count, the directory's offset, each four bytes little-endian.
inline constexpr size_t kWadHeaderBytes = 12;
// An entry of the directory: the lump's offset and size, then its name in 8 bytes.
inline constexpr size_t kWadEntryBytes = 16;
inline constexpr size_t kWadNameBytes = 8;

struct WadHeader {
    WadKind kind = WadKind::Pwad;
    uint32_t lumpCount = 0;
    uint32_t directoryOffset = 0;
};

// The header in a WAD's first 12 bytes; none when there are fewer or they begin with
// neither "IWAD" nor "PWAD". Nothing is checked against a size here.
std::optional<WadHeader> ParseWadHeader(std::string_view bytes);

// The header of a host file, read alone (what the file says it is, whether or not the
// rest of it is there); none when it is no regular file, cannot be read or has no header.
std::optional<WadHeader> ReadWadHeader(const std::string& hostPath);

struct WadLump {
    std::string name;  // the name's bytes up to the first NUL, at most 8
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Why a WAD was refused.
enum class WadError {
    None,
    Unreadable,        // no regular file, or it cannot be opened or read
    NoHeader,          // shorter than a header, or no "IWAD" or "PWAD" at its start
    DirectoryPastEnd,  // the directory, as the header places it, passes the end
};

// What a lump's read came to.
enum class LumpRead {
    Read,
    Missing,     // no lump of that name
    TooLarge,    // larger than the bound asked for: nothing read
    PastEnd,     // the directory places it past the end of the file: nothing read
    Unreadable,  // the file could not be read (it shrank, or a disk failed)
};

class Wad {
  public:
    // A WAD in a host file: only a regular file (or a link to one) opens, so a pipe or a
    // device in its place is never waited on. The header is read and checked; nothing else.
    static std::optional<Wad> Open(const std::string& hostPath, WadError* why = nullptr);
    // A WAD in bytes already read (a demo's footer), which must outlive it: not copied.
    static std::optional<Wad> OfBytes(std::string_view bytes, WadError* why = nullptr);
    // A WAD named by a DOS path, found as every DOS name is (any case, an alias); a path
    // that does not resolve is Unreadable.
    static std::optional<Wad> OpenDos(std::string_view dosPath, WadError* why = nullptr);

    const WadHeader& Header() const { return header_; }
    // The bytes of the file, and where the directory ends (never past them).
    uint64_t Size() const { return size_; }
    uint64_t DirectoryEnd() const {
        return uint64_t{header_.directoryOffset} + uint64_t{header_.lumpCount} * kWadEntryBytes;
    }

    // Each entry of the directory in order, read a few thousand at a time, until `visit`
    // returns false. False when the directory could not be read.
    bool ForEachLump(const std::function<bool(const WadLump&)>& visit) const;
    // The entry a game finds under `name`: the last one of that name (ASCII letters in
    // either case), as a later lump replaces an earlier one. None when there is none or
    // the directory could not be read.
    std::optional<WadLump> FindLump(std::string_view name) const;
    // The bytes of a lump when it lies within the file and holds at most `most` bytes.
    LumpRead ReadLump(const WadLump& lump, size_t most, std::string& bytes) const;
    LumpRead ReadLump(std::string_view name, size_t most, std::string& bytes) const;

  private:
    struct File;

    Wad(std::shared_ptr<const File> file, std::string_view bytes, uint64_t size,
        const WadHeader& header)
        : file_(std::move(file)), bytes_(bytes), size_(size), header_(header) {}
    static std::optional<Wad> Checked(std::shared_ptr<const File> file, std::string_view bytes,
                                      uint64_t size, WadError* why);
    // Exactly `count` bytes at `offset`; false when they cannot all be read.
    bool ReadAt(uint64_t offset, char* into, size_t count) const;
    // The last entry named `name` into `found` (none when there is none); false when the
    // directory could not be read.
    bool LastLumpNamed(std::string_view name, std::optional<WadLump>& found) const;

    std::shared_ptr<const File> file_;  // null for bytes in memory
    std::string_view bytes_;
    uint64_t size_ = 0;
    WadHeader header_;
};

}  // namespace platform

// A host directory as DOS sees it: the DOS name of every entry (its 8.3 name, or a short
// alias) and the lookup of a DOS name in it. A directory's names are read once and kept
// while it stays unchanged, so a name that is not there costs no reading of a large
// directory each time it is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The entry of `hostDirectory` that a DOS name (one CP437 component) stands for: the
// name as it is, upper-cased or lower-cased (looked up without reading the directory),
// else the first in byte order that matches ignoring case, else the entry it is the
// alias of. Empty when there is none.
std::string FindHostName(const std::string& hostDirectory, std::string_view dosName);

// The DOS name an entry of the directory is listed under: "DOOM2.WAD" for doom2.wad,
// "EVITER~1.WAD" for eviternity.wad. Aliases are numbered in the byte order of the host
// names that need them, skipping names the directory holds, so they stay the same while
// the directory does. Empty when the directory holds no such entry.
std::string DosNameOfHostEntry(const std::string& hostDirectory, const std::string& hostName);

// Reads the directory's names in the background, once it has stayed unchanged long enough
// for them to be kept, so that the first screen that looks a name up there finds them.
// Nothing happens when they are kept already or the directory is being read.
void ReadAheadHostDirectory(const std::string& hostDirectory);

// Every entry of a directory but "." and ".." with its DOS name and its kind as the
// directory tells it (a dirent type: DT_UNKNOWN and DT_LNK need a stat to know more).
class DosDirectory {
  public:
    // Reads the directory; false with the host error number when it cannot be read.
    bool Read(const std::string& hostDirectory, int& error);

    size_t Size() const { return items_.size(); }
    std::string_view HostName(size_t i) const;
    // The DOS names are worked out for the whole directory the first time one is asked for.
    std::string_view DosName(size_t i) const;
    uint8_t Type(size_t i) const { return items_[i].type; }
    // The entry whose name, upper-cased as DOS does, is `key`; the first in byte order
    // when there are several. -1 when none.
    long FindByKey(std::string_view key) const;
    // The entry whose DOS name is `dosName` (upper-cased); -1 when none.
    long FindByDosName(std::string_view dosName) const;
    long FindByHostName(std::string_view hostName) const;

  private:
    struct Item {
        uint32_t host = 0;  // offset of the host name in hostNames_
        uint32_t hostLength = 0;
        uint32_t key = 0;  // offset of the upper-cased CP437 name in keys_
        uint32_t keyLength = 0;
        bool hasKey = false;  // false when the name has no CP437 form
        uint8_t type = 0;
    };
    std::string_view Key(const Item& item) const;
    void WorkOutDosNames() const;

    std::string hostNames_;
    std::string keys_;
    std::vector<Item> items_;
    mutable std::vector<std::string> dosNames_;  // empty until first asked for
};

// The directory's names, read again only when it has changed since they were read.
// Null when it cannot be read, with the host error in `error`.
std::shared_ptr<const DosDirectory> ReadDosDirectory(const std::string& hostDirectory, int& error);

}  // namespace platform

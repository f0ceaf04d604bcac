// The aliases found lately, so that a name chosen by its alias (a PWAD, a game's directory)
// is found again with a stat instead of a reading of its directory. One stays true for as
// long as its file is there: a file that comes later is younger, and never takes an alias
// from an older one. For the directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How long a file has been in its directory: its birth, where the file system keeps one,
// else the earlier of its last change and its last status change; the inode number
// settles a tie.
struct Age {
    int64_t born = 0;
    uint64_t inode = 0;
    bool operator<(const Age& other) const {
        return born != other.born ? born < other.born : inode < other.inode;
    }
    bool operator==(const Age&) const = default;
};

// The age of an entry of the directory (a link not followed); none when it is not there.
std::optional<Age> AgeOf(int dirfd, const std::string& name);

struct FoundAlias {
    dev_t device = 0;
    ino_t directory = 0;
    std::string alias;
    std::string host;
    Age age;
    uint64_t lastUse = 0;
};

// The alias as it was found last in the directory `st` describes; none when it is not
// among the 16 remembered.
std::optional<FoundAlias> RecallAlias(const struct stat& st, std::string_view alias);
// Remembers an alias in place of the same alias of the same directory, letting the least
// recently used go.
void RememberAlias(FoundAlias found);

}  // namespace platform

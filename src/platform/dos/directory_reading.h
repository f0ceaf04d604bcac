// One reading of a host directory: each entry with its CP437 form upper-cased, taken a few
// kilobytes at a time; and a name looked up there in its cases without a reading. For the
// directory rooms of this layer only.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/directory.h"
#include "platform/dos/host_io.h"

namespace platform {

// An entry as a reading sees it.
struct Seen {
    std::string_view host;
    uint8_t type = 0;
    bool hasKey = false;  // false when the name has no CP437 form
    bool fits = false;    // that form fits 8.3 in characters DOS takes
    bool upper = false;   // the host name is that form as it is (nothing in lower case)
    std::string key;      // the form upper-cased
};

// Fills `seen` for the host name (its room is reused from one entry to the next).
void See(std::string_view host, Seen& seen);

// True on a reader ahead's own thread once reading ahead has been stopped (by the
// read-ahead room's StopReadingAhead): its reading ends at its next step.
bool ReadingAheadCancelled();

// Counts every reading through a directory and every entry read, on this thread.
void CountReading(size_t entries, bool started);

// One reading through a directory, from its start, a batch of entries at a time: the
// directory is locked for each such step only, and a file created or renamed there
// meanwhile (the launch's PARMS.BAT) waits no longer.
class EntryReader {
  public:
    explicit EntryReader(int dirfd) : dir_(openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (dir_.get() < 0) error_ = errno;
        CountReading(0, true);
    }
    // Hands the next batch's entries but "." and ".." to `visit`, and how many there were;
    // false at the directory's end, or on an error (then error() is not 0).
    template <typename Visit>
    bool Next(Visit&& visit, size_t* count = nullptr) {
        if (!Fill()) return false;
        size_t entries = 0;
        for (ssize_t at = 0; at < got_;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer_ + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            See(name, seen_);
            seen_.type = entry->d_type;
            ++entries;
            visit(static_cast<const Seen&>(seen_));
        }
        CountReading(entries, false);
        if (count != nullptr) *count = entries;
        return true;
    }
    int error() const { return error_; }

  private:
    bool Fill();

    Descriptor dir_;
    int error_ = 0;
    ssize_t got_ = 0;
    Seen seen_;
    alignas(dirent64) char buffer_[8192];
};

// Hands every entry but "." and ".." to `visit`, or the first `most` of them; false with
// the host error number when the directory cannot be read.
template <typename Visit>
bool ForEachEntry(int dirfd, Visit&& visit, int& error, size_t most = SIZE_MAX) {
    EntryReader reader(dirfd);
    size_t handed = 0;
    auto limited = [&](const Seen& seen) {
        if (handed < most) visit(seen);
        ++handed;
    };
    while (handed < most && reader.Next(limited)) {
    }
    error = reader.error();
    return error == 0;
}

// True when the directory holds the name in any form (a link not followed).
bool ExistsAt(int dirfd, const std::string& name);

// The spellings of an 8.3 name (upper-cased CP437) as host names, in byte order (upper
// case before lower, letter by letter), handed to `take` until it takes one (true).
template <typename Take>
std::string EachSpelling(std::string_view key, Take&& take);

// The spellings users' files have: as DOS writes the name, in lower case, capitalised.
inline constexpr int kLikelySpellings = 3;
std::string LikelySpelling(std::string_view key, int which);

// The spelling of `key` that comes first in byte order among those in the directory (a
// stat each, the first found ends it): the one a lookup of the name finds when none is
// in upper or lower case. Empty when there is none.
std::string FindAnyCase(int dirfd, std::string_view key);

// The spelling of an 8.3 name that a lookup of it finds: as DOS writes it, else in lower
// case, else the first in byte order.
std::string HolderOf(int dirfd, std::string_view key);

}  // namespace platform

#include "platform/dos/directory_spellings.h"

// One reading of a host directory: each entry with its CP437 form upper-cased, taken a few
// kilobytes at a time; and a name looked up there in its cases without a reading. For the
// directory rooms of this layer only.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/host_io.h"

namespace platform {

// An entry as a reading sees it.
struct Seen {
    std::string_view host;
    uint8_t type = 0;
    bool hasKey = false;  // false when the name has no CP437 form
    bool fits = false;    // that form fits 8.3 in characters DOS takes
    std::string key;      // the form upper-cased
};

// Fills `seen` for the host name (its room is reused from one entry to the next).
void See(std::string_view host, Seen& seen);

// True on a reader ahead's own thread once reading ahead has been stopped (by the
// read-ahead room's StopReadingAhead): its reading ends at its next step.
bool ReadingAheadCancelled();

// Hands every entry but "." and ".." to `visit`; false with the host error number when the
// directory cannot be read. Each reading opens the directory anew, at its start, and takes
// its entries a few kilobytes at a time: the directory is locked for each such step, and a
// file created or renamed there meanwhile (the launch's PARMS.BAT) waits no longer.
template <typename Visit>
bool ForEachEntry(int dirfd, Visit&& visit, int& error) {
    const Descriptor dir(openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        error = errno;
        return false;
    }
    alignas(dirent64) char buffer[8192];
    Seen seen;
    for (;;) {
        if (ReadingAheadCancelled()) {
            error = ECANCELED;
            return false;
        }
        const ssize_t got = getdents64(dir.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            See(name, seen);
            seen.type = entry->d_type;
            visit(static_cast<const Seen&>(seen));
        }
    }
}

// True when the directory holds the name in any form (a link not followed).
bool ExistsAt(int dirfd, const std::string& name);

// Every case of `key` looked up in the directory; the first in byte order that exists.
std::string FindAnyCase(int dirfd, std::string_view key);

// The spelling of an 8.3 name that a lookup of it finds: as DOS writes it, else in lower
// case, else the first in byte order.
std::string HolderOf(int dirfd, std::string_view key);

}  // namespace platform

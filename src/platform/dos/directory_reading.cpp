// A host directory's entries as a reading sees them, and a name looked up in its cases.
#include "platform/dos/directory_reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/console/cp437.h"
#include "platform/dos/names.h"

namespace platform {

namespace {

// Each thread's own: a reader ahead's readings are not the screen's.
thread_local ReadingCount tReadings;

}  // namespace

// Builds the key in one pass while the name is ASCII, and decodes the whole name otherwise.
// `seen.host` only points at the caller's characters: in an EntryReader they last until the next
// batch overwrites the buffer.
void See(std::string_view host, Seen& seen) {
    seen.host = host;
    seen.key.clear();
    bool ascii = true;
    bool upper = true;
    for (char c : host) {
        // ASCII is its own CP437 form: most names need no decoding.
        if ((c & 0x80) != 0) {
            ascii = false;
            break;
        }
        const bool small = c >= 'a' && c <= 'z';
        upper = upper && !small;
        seen.key.push_back(small ? static_cast<char>(c - 'a' + 'A') : c);
    }
    seen.hasKey = true;
    if (!ascii) {
        // The loop may have stopped part way, leaving the ASCII start of the name in the key.
        seen.key.clear();
        if (std::optional<std::string> cp437 = HostNameToCp437(host)) {
            for (char c : *cp437) seen.key.push_back(DosUpperChar(c));
            upper = seen.key == *cp437;
        } else {
            seen.hasKey = false;
            upper = false;
        }
    }
    seen.upper = upper;
    seen.fits = seen.hasKey && FitsShortName(seen.key);
}

// A reader passes `started` once, then a count for each batch, so a reading of many batches counts
// as one.
void CountReading(size_t entries, bool started) {
    tReadings.readings += started ? 1 : 0;
    tReadings.entries += entries;
}

ReadingCount ReadingsSoFar() {
    return tReadings;
}

bool EntryReader::Fill() {
    if (dir_.get() < 0) return false;
    for (;;) {
        if (ReadingAheadCancelled()) {
            // Set as an error, so that ForEachEntry returns false instead of passing off a partial
            // reading as whole.
            error_ = ECANCELED;
            return false;
        }
        got_ = getdents64(dir_.get(), buffer_, sizeof buffer_);
        if (got_ < 0 && errno == EINTR) continue;
        if (got_ < 0) {
            error_ = errno;
            return false;
        }
        // Zero bytes mean the directory's end: false, with `error_` still 0.
        return got_ > 0;
    }
}

bool ExistsAt(int dirfd, const std::string& name) {
    struct stat st {};
    return fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string LikelySpelling(std::string_view key, int which) {
    std::string spelling(key);
    if (which > 0) {
        // README.TXT stays as it is for 0, and becomes readme.txt for 1 and Readme.txt for 2.
        for (size_t i = which == 1 ? 0 : 1; i < spelling.size(); ++i)
            spelling[i] = DosLowerChar(spelling[i]);
    }
    return Cp437NameToUtf8(spelling);
}

std::string FindAnyCase(int dirfd, std::string_view key) {
    // Costs up to 2^n stats for n letters: 8 for AB.C when no spelling exists.
    return EachSpelling(key, [dirfd](const std::string& host) { return ExistsAt(dirfd, host); });
}

std::string HolderOf(int dirfd, std::string_view key) {
    // The capitalised spelling is left out, since it has no precedence: ABc comes before Abc in
    // byte order.
    for (int which = 0; which < 2; ++which) {
        if (std::string host = LikelySpelling(key, which); ExistsAt(dirfd, host)) return host;
    }
    return FindAnyCase(dirfd, key);
}

}  // namespace platform

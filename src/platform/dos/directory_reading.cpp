// A host directory's entries as a reading sees them, and a name looked up in its cases.
#include "platform/dos/directory_reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/dos/names.h"

namespace platform {

void See(std::string_view host, Seen& seen) {
    seen.host = host;
    seen.key.clear();
    if (std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; })) {
        // ASCII is its own CP437 form: most names need no decoding.
        for (char c : host) seen.key.push_back(DosUpperChar(c));
        seen.hasKey = true;
    } else if (std::optional<std::string> cp437 = HostNameToCp437(host)) {
        for (char c : *cp437) seen.key.push_back(DosUpperChar(c));
        seen.hasKey = true;
    } else {
        seen.hasKey = false;
    }
    seen.fits = seen.hasKey && FitsShortName(seen.key);
}

bool ExistsAt(int dirfd, const std::string& name) {
    struct stat st {};
    return fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string FindAnyCase(int dirfd, std::string_view key) {
    std::vector<size_t> letters;
    for (size_t i = 0; i < key.size(); ++i)
        if (DosLowerChar(key[i]) != key[i]) letters.push_back(i);
    std::string best;
    std::string variant(key);
    for (size_t mask = 0; mask < (size_t{1} << letters.size()); ++mask) {
        for (size_t bit = 0; bit < letters.size(); ++bit) {
            const char c = key[letters[bit]];
            variant[letters[bit]] = (mask >> bit & 1) != 0 ? DosLowerChar(c) : c;
        }
        const std::string host = Cp437NameToUtf8(variant);
        if (ExistsAt(dirfd, host) && (best.empty() || host < best)) best = host;
    }
    return best;
}

std::string HolderOf(int dirfd, std::string_view key) {
    const std::string upper = Cp437NameToUtf8(key);
    if (ExistsAt(dirfd, upper)) return upper;
    const std::string lower = Cp437NameToUtf8(DosLowerCase(key));
    if (ExistsAt(dirfd, lower)) return lower;
    return FindAnyCase(dirfd, key);
}

}  // namespace platform

// The lookups between DOS names and a host directory's entries: a DOS name's entry (as it
// is, in another case, or as an alias), and the DOS name an entry is shown under.
#include "platform/dos/directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/dos/alias_memory.h"
#include "platform/dos/directory_reading.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/name_index.h"
#include "platform/dos/names.h"

namespace platform {

namespace {

// The number of ways the name can be written in upper and lower case; more than `limit`
// counts as limit + 1.
size_t CaseVariants(std::string_view key, size_t limit) {
    size_t variants = 1;
    for (char c : key) {
        if (DosLowerChar(c) == c) continue;
        variants *= 2;
        if (variants > limit) return limit + 1;
    }
    return variants;
}

// Looking up every case of a name costs about a stat each; reading the directory about a
// tenth of one per entry, and a directory's size grows by some 32 bytes an entry.
bool CasesCostLessThanReading(size_t variants, const struct stat& st) {
    constexpr size_t kEntriesPerStat = 10;
    constexpr size_t kBytesPerEntry = 32;
    return variants * kEntriesPerStat * kBytesPerEntry < static_cast<size_t>(st.st_size);
}

// The entry an alias (upper-cased, of the given shape) stands for: of the entries that
// need an alias and have it among their forms of that shape, the one that has been there
// longest.
std::string FindAlias(int dirfd, const struct stat& st, const std::string& alias, int shape) {
    if (const std::optional<FoundAlias> found = RecallAlias(st, alias)) {
        Seen seen;
        See(found->host, seen);
        const std::optional<Age> age = AgeOf(dirfd, found->host);
        // An 8.3 name that a lookup of it finds again needs no alias any more.
        if (age && *age == found->age && (!seen.fits || HolderOf(dirfd, seen.key) != found->host))
            return found->host;
    }
    std::vector<std::string> claimants;
    auto visit = [&](const Seen& seen, const AliasForms* known) {
        const AliasForms forms = known != nullptr ? *known : AliasFormsOf(seen.host);
        if (shape == 0 ? forms[0] == alias : forms[1] == alias || forms[2] == alias)
            claimants.emplace_back(seen.host);
    };
    int error = 0;
    std::shared_ptr<const NameIndex> index = CachedIndexOf(st);
    if (index) {
        if (!ForEachEntry(
                dirfd, [&](const Seen& seen) { visit(seen, nullptr); }, error))
            return {};
    } else {
        index = ReadIndex(dirfd, st, visit, error);
        if (!index) return {};
    }
    Holders holders;
    std::optional<FoundAlias> best;
    for (const std::string& host : claimants) {
        Seen seen;
        See(host, seen);
        if (!holders.NeedsAlias(dirfd, seen, *index)) continue;
        const std::optional<Age> age = AgeOf(dirfd, host);
        if (!age) continue;
        if (!best || *age < best->age || (*age == best->age && host < best->host))
            best = FoundAlias{st.st_dev, st.st_ino, alias, host, *age, 0};
    }
    if (!best) return {};
    RememberAlias(*best);
    return best->host;
}

}  // namespace

std::string FindHostName(const std::string& hostDirectory, std::string_view dosName) {
    const std::string asIs = Cp437NameToUtf8(dosName);
    if (ExistsAt(AT_FDCWD, JoinHostPath(hostDirectory, asIs))) return asIs;
    const std::string key = DosUpperCase(dosName);
    const std::string upper = Cp437NameToUtf8(key);
    if (upper != asIs && ExistsAt(AT_FDCWD, JoinHostPath(hostDirectory, upper))) return upper;
    const std::string lower = Cp437NameToUtf8(DosLowerCase(dosName));
    if (lower != asIs && ExistsAt(AT_FDCWD, JoinHostPath(hostDirectory, lower))) return lower;

    const Descriptor dir(OpenHostFile(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || fstat(dir.get(), &st) != 0) return {};
    std::shared_ptr<const NameIndex> index = CachedIndexOf(st);
    // The name in another case. An 8.3 name is looked for only when it is among those cached;
    // each of its cases is looked up, or the directory read when that costs less.
    const bool fits = FitsShortName(key);
    if (!index || !fits || !index->keysKnown || index->keys.Has(Fingerprint(key))) {
        constexpr size_t kMostCases = size_t{1} << kDosNameLength;
        const size_t variants = CaseVariants(key, kMostCases);
        if (variants <= kMostCases && ((index && fits) || CasesCostLessThanReading(variants, st))) {
            if (std::string found = FindAnyCase(dir.get(), key); !found.empty()) return found;
        } else {
            std::string best;
            auto visit = [&](const Seen& seen) {
                if (seen.hasKey && seen.key == key && (best.empty() || seen.host < best))
                    best = std::string(seen.host);
            };
            int error = 0;
            if (index) {
                ForEachEntry(dir.get(), visit, error);
            } else {
                ReadIndex(
                    dir.get(), st, [&](const Seen& seen, const AliasForms*) { visit(seen); },
                    error);
            }
            if (!best.empty()) return best;
        }
    }
    const int shape = AliasShape(key);
    return shape < 0 ? std::string() : FindAlias(dir.get(), st, key, shape);
}

std::string DosNameOfHostEntry(const std::string& hostDirectory, const std::string& hostName) {
    const Descriptor dir(OpenHostFile(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || fstat(dir.get(), &st) != 0 || !ExistsAt(dir.get(), hostName)) return {};
    Seen seen;
    See(hostName, seen);
    if (seen.fits && FindHostName(hostDirectory, seen.key) == hostName) return seen.key;
    int error = 0;
    const std::shared_ptr<const NameIndex> index = IndexOf(dir.get(), st, error);
    if (!index) return {};
    return ShownAlias(*index, hostName);
}

}  // namespace platform

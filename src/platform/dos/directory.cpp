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

// The cases of a name are at most this many (an 8.3 name has eleven letters at most).
constexpr size_t kMostCases = size_t{1} << kDosNameLength;

// Lookups that stopped at the likely spellings.
size_t gLookupsStoppedShort = 0;

// Looking up every case of a name costs about a stat each; reading the directory about a
// tenth of one per entry, and a directory's size grows by some 32 bytes an entry.
bool CasesCostLessThanReading(size_t variants, const struct stat& st) {
    constexpr size_t kEntriesPerStat = 10;
    constexpr size_t kBytesPerEntry = 32;
    return variants * kEntriesPerStat * kBytesPerEntry < static_cast<size_t>(st.st_size);
}

// The host name of an 8.3 name the index says is there. A name that more than one host
// name gives has the one a lookup finds named in the index: its spellings are gone
// through without a stat but the one that confirms it. Any other has one spelling alone,
// so the first found is the one: the capitalised one first, as users' files have it (the
// upper and lower cases are looked up before the index is asked).
std::string FindWithIndex(int dirfd, const NameIndex& index, const std::string& key) {
    if (const DoubledKey* doubled = index.DoubledOf(key)) {
        std::string holder = EachSpelling(key, [&](const std::string& host) {
            return SecondFingerprint(host) == doubled->holder;
        });
        if (!holder.empty() && ExistsAt(dirfd, holder)) return holder;
        return HolderOf(dirfd, key);
    }
    if (std::string host = LikelySpelling(key, 2); ExistsAt(dirfd, host)) return host;
    return FindAnyCase(dirfd, key);
}

// The entry an alias (upper-cased, of the given shape) stands for: of the entries that
// have it among their forms of that shape, the one that has been there longest, those
// that need an alias first. A file shown under its 8.3 name is named by its alias only
// when no file that needs one has it: so an alias keeps naming its file once the name
// that file had to give way to has gone, and never leads elsewhere than a listing shows.
// With `remembered` alone, only the aliases found lately are asked, without a reading.
std::string FindAlias(int dirfd, const struct stat& st, const std::string& alias, int shape,
                      bool remembered) {
    std::shared_ptr<const NameIndex> index = CachedIndexOf(st);
    if (const std::optional<FoundAlias> found = RecallAlias(st, alias)) {
        Seen seen;
        See(found->host, seen);
        const std::optional<Age> age = AgeOf(dirfd, found->host);
        const bool needsAlias =
            !seen.fits || (index ? !index->Holds(seen) : HolderOf(dirfd, seen.key) != found->host);
        if (age && *age == found->age && needsAlias) return found->host;
    }
    if (remembered) return {};
    std::vector<std::string> claimants;
    auto claim = [&](const Seen& seen, const AliasForms* known) {
        const AliasForms forms = known != nullptr ? *known : AliasFormsOf(seen.host);
        if (shape == 0 ? forms[0] == alias : forms[1] == alias || forms[2] == alias)
            claimants.emplace_back(seen.host);
    };
    int error = 0;
    if (index) {
        if (!ForEachEntry(
                dirfd, [&](const Seen& seen) { claim(seen, nullptr); }, error))
            return {};
    } else {
        index = ReadIndex(
            dirfd, st, {claim, [&](const Seen& seen, const NameIndex&) { claim(seen, nullptr); }},
            error);
        if (!index) return {};
    }
    std::optional<FoundAlias> best;
    bool bestNeedsAlias = false;
    for (const std::string& host : claimants) {
        Seen seen;
        See(host, seen);
        const bool needsAlias = index->NeedsAlias(seen);
        if (bestNeedsAlias && !needsAlias) continue;
        const std::optional<Age> age = AgeOf(dirfd, host);
        if (!age) continue;
        if (!best || needsAlias != bestNeedsAlias || *age < best->age ||
            (*age == best->age && host < best->host)) {
            best = FoundAlias{st.st_dev, st.st_ino, alias, host, *age, 0};
            bestNeedsAlias = needsAlias;
        }
    }
    if (!best) return {};
    RememberAlias(*best);
    return best->host;
}

}  // namespace

std::string FindHostName(const std::string& hostDirectory, std::string_view dosName,
                         Lookup lookup) {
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
    const bool fits = FitsShortName(key);
    if (fits && index) {
        // An 8.3 name in another case is looked for only when the index has it.
        if (!index->keysKnown || index->keys.Has(Fingerprint(key))) {
            if (std::string found = FindWithIndex(dir.get(), *index, key); !found.empty())
                return found;
        }
    } else if (fits && lookup == Lookup::Likely &&
               CasesCostLessThanReading(CaseVariants(key, kMostCases), st)) {
        // Without an index of a large directory, only the spellings users' files have; the
        // caller looks again once the index is there. A small one costs less to read.
        const std::string capitalised = LikelySpelling(key, 2);
        if (ExistsAt(dir.get(), capitalised)) return capitalised;
        ++gLookupsStoppedShort;
        if (AliasShape(key) < 0) return {};
        return FindAlias(dir.get(), st, key, AliasShape(key), true);
    } else {
        // A long name typed in another case, or an 8.3 name with nothing known: each of
        // its cases is looked up in byte order, the first found being the one, or the
        // directory read when that costs less.
        const size_t variants = CaseVariants(key, kMostCases);
        if (variants <= kMostCases && CasesCostLessThanReading(variants, st)) {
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
                ReadIndex(dir.get(), st,
                          {[&](const Seen& seen, const AliasForms*) { visit(seen); },
                           [&](const Seen& seen, const NameIndex&) { visit(seen); }},
                          error);
            }
            if (!best.empty()) return best;
        }
    }
    const int shape = AliasShape(key);
    if (shape < 0) return {};
    return FindAlias(dir.get(), st, key, shape, false);
}

size_t LookupsStoppedShort() {
    return gLookupsStoppedShort;
}

bool HostDirectoryKnown(const std::string& hostDirectory) {
    struct stat st {};
    return stat(hostDirectory.c_str(), &st) == 0 && CachedIndexOf(st) != nullptr;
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

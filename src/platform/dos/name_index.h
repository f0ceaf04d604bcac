// What one reading learns of a host directory for looking names up (`NameIndex`): the
// fingerprints of its 8.3 names, of those given twice (alike but for case) with the one a
// lookup finds, and of the alias forms no entry can be shown under, with the directory's
// identity and time as it was read. For the directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directory.h"
#include "platform/dos/directory_reading.h"
#include "platform/dos/name_fingerprints.h"
#include "platform/dos/names.h"

namespace platform {

// An 8.3 name that more than one host name gives (alike but for case).
struct DoubledKey {
    uint32_t key = 0;     // Fingerprint of the name
    uint32_t check = 0;   // its SecondFingerprint, telling it from a name that shares `key`
    uint32_t holder = 0;  // the SecondFingerprint of the host name a lookup of it finds
    auto operator<=>(const DoubledKey&) const = default;
};

// What is learnt of a directory, as it was when it was read.
struct NameIndex {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    Fingerprints keys;                // every name that fits 8.3, upper-cased, when `keysKnown`
    bool keysKnown = true;            // false when they were too many to keep
    std::vector<DoubledKey> doubled;  // sorted
    // Alias forms no entry is shown under, for form 0 and for forms 1 and 2.
    std::array<Fingerprints, 2> taken;

    size_t Bytes() const {
        return sizeof *this + keys.Bytes() + doubled.capacity() * sizeof(DoubledKey) +
               taken[0].Bytes() + taken[1].Bytes();
    }
    // The name's entry among those more than one host name gives; null when it is not one.
    const DoubledKey* DoubledOf(std::string_view key) const;
    // Whether an entry that fits 8.3 is seen under that name: unless another host name
    // alike but for case is the one a lookup finds.
    bool Holds(const Seen& seen) const {
        // A lookup finds a name in upper case first.
        if (seen.upper || doubled.empty()) return true;
        const DoubledKey* doubledKey = DoubledOf(seen.key);
        return doubledKey == nullptr || doubledKey->holder == SecondFingerprint(seen.host);
    }
    bool NeedsAlias(const Seen& seen) const { return !seen.fits || !Holds(seen); }
};

// At most this many bytes of fingerprints are kept of one directory, and over all of them:
// four game directories of 100 000 files take about 1 MiB, one of 1 000 000 about 2.5 MiB.
inline constexpr size_t kMostCachedBytes = size_t{8} << 20;

int64_t Nanoseconds(const timespec& t);
bool SameTime(const timespec& a, const timespec& b);
// True when the index was read of the directory as it stands now.
bool Describes(const NameIndex& index, const struct stat& st);

// How long a directory stamped `modified` must stay unchanged before what is read of it
// may be kept: as long as its file system's clock may stamp a later change the same. That
// tick is read off the stamp itself: one in whole seconds comes from a clock of seconds
// (or FAT's two), one in hundredths from a clock of hundredths.
int64_t SettleNanoseconds(const timespec& modified);
// How much longer the directory must stay unchanged; below 0 when it has settled.
int64_t UntilSettled(const struct stat& st);

// The form an entry that needs an alias is shown under: the first no other entry claims.
// When all three are claimed (some chance in a billion for a name) it is shown under the
// last, which then leads to the entry of those that has been there longest.
std::string ShownAlias(const NameIndex& index, std::string_view hostName, const AliasStem& stem);
std::string ShownAlias(const NameIndex& index, std::string_view hostName);

// What a reading hands on of each entry: while the index is being read, with the entry's
// alias forms when it is sure to need an alias and they have been worked out (else null);
// and, for the entries a reader ahead had passed before the reading was taken over,
// afterwards with the index known.
struct IndexVisit {
    std::function<void(const Seen& seen, const AliasForms* forms)> reading;
    std::function<void(const Seen& seen, const NameIndex& index)> known;
};

}  // namespace platform

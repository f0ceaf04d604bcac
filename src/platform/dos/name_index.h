// What one reading learns of a host directory for looking names up (`NameIndex`): the
// fingerprints of its 8.3 names, of those given twice (alike but for case) and of the alias
// forms no entry can be shown under, with the directory's identity and time as it was
// read. For the directory rooms of this layer only.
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
#include <unordered_map>

#include "platform/dos/directory.h"
#include "platform/dos/directory_reading.h"
#include "platform/dos/name_fingerprints.h"
#include "platform/dos/names.h"

namespace platform {

// What is learnt of a directory, as it was when it was read.
struct NameIndex {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    Fingerprints keys;         // every name that fits 8.3, upper-cased, when `keysKnown`
    bool keysKnown = true;     // false when they were too many to keep
    Fingerprints doubledKeys;  // of those, the ones more than one name gives (alike but for case)
    // Alias forms no entry is shown under, for form 0 and for forms 1 and 2.
    std::array<Fingerprints, 2> taken;

    size_t Bytes() const {
        return sizeof *this + keys.Bytes() + doubledKeys.Bytes() + taken[0].Bytes() +
               taken[1].Bytes();
    }
};

// At most this many bytes of fingerprints are kept of one directory, and over all of them:
// four game directories of 100 000 files take about 1 MiB, one of 1 000 000 about 2.5 MiB.
inline constexpr size_t kMostCachedBytes = size_t{8} << 20;

int64_t Nanoseconds(const timespec& t);
bool SameTime(const timespec& a, const timespec& b);
// True when the index was read of the directory as it stands now.
bool Describes(const NameIndex& index, const struct stat& st);

// How much longer the directory must stay unchanged before what is read now may be kept:
// one changed this recently may change again within the same tick of its file system's
// clock, unseen in its time stamp. Below 0 when it has settled.
int64_t UntilSettled(int dirfd, const struct stat& st);

// Whether an entry that fits 8.3 is seen under that name: unless another name alike but
// for case is the one a lookup finds. Asked of the disk only for such names.
class Holders {
  public:
    bool Holds(int dirfd, const Seen& seen, const NameIndex& index);
    bool NeedsAlias(int dirfd, const Seen& seen, const NameIndex& index) {
        return !seen.fits || !Holds(dirfd, seen, index);
    }

  private:
    std::unordered_map<std::string, std::string> holders_;
};

// The form an entry that needs an alias is shown under: the first no other entry claims.
// When all three are claimed (some chance in a billion for a name) it is shown under the
// last, which then leads to the entry of those that has been there longest.
std::string ShownAlias(const NameIndex& index, std::string_view hostName, const AliasStem& stem);
std::string ShownAlias(const NameIndex& index, std::string_view hostName);

// An entry of the first reading, with its alias forms when it is sure to need an alias
// (else null).
using IndexVisit = std::function<void(const Seen& seen, const AliasForms* forms)>;

// Reads the directory and works out its index, handing each entry to `visit` on the first
// reading. Null with the host error number when the directory cannot be read.
std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, const IndexVisit& visit,
                                      int& error);
std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, int& error);

}  // namespace platform

// A directory's index built in one reading (or, for a very large one, in one reading for
// each part of the fingerprint space), how long a directory must rest before its index is
// cached, and the names an index shows its entries under.
#include "platform/dos/name_index.h"

#include <linux/magic.h>
#include <sys/statfs.h>

namespace platform {

namespace {

// The local Linux file systems stamp to the jiffy or finer; others may stamp to the second
// or two (FAT, NFS).
constexpr int64_t kSettledFineNanoseconds = 50'000'000;
constexpr int64_t kSettledCoarseNanoseconds = 2'100'000'000;

int64_t SettleTime(int dirfd) {
    struct statfs fs {};
    if (fstatfs(dirfd, &fs) != 0) return kSettledCoarseNanoseconds;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
            return kSettledFineNanoseconds;
        default:
            return kSettledCoarseNanoseconds;
    }
}

// At most this many are held while a directory is read (4 to 12 bytes an entry): a
// directory with more is read once for each part of them, so that any is read in that room.
constexpr size_t kMostReadingBytes = size_t{16} << 20;
size_t gMostReadingBytes = kMostReadingBytes;

// The fingerprints of one part that a reading gathers.
struct PartRead {
    Fingerprints keys;      // the 8.3 names
    Fingerprints claims0;   // form 0 of every entry that needs an alias
    Fingerprints claims12;  // and its forms 1 and 2
    bool full = false;      // more came than a reading may hold
    size_t Bytes() const {
        return (keys.size() + claims0.size() + claims12.size()) * sizeof(uint32_t);
    }
};

}  // namespace

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Describes(const NameIndex& index, const struct stat& st) {
    return index.device == st.st_dev && index.inode == st.st_ino &&
           SameTime(index.modified, st.st_mtim);
}

int64_t UntilSettled(int dirfd, const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SettleTime(dirfd) - (Nanoseconds(now) - Nanoseconds(st.st_mtim));
}

bool Holders::Holds(int dirfd, const Seen& seen, const NameIndex& index) {
    if (!index.doubledKeys.Has(Fingerprint(seen.key))) return true;
    auto it = holders_.find(seen.key);
    if (it == holders_.end()) it = holders_.emplace(seen.key, HolderOf(dirfd, seen.key)).first;
    return it->second == seen.host;
}

std::string ShownAlias(const NameIndex& index, std::string_view hostName, const AliasStem& stem) {
    for (int form = 0; form + 1 < kAliasForms; ++form) {
        std::string alias = AliasOf(hostName, stem, form);
        if (!index.taken[form == 0 ? 0 : 1].Has(Fingerprint(alias))) return alias;
    }
    return AliasOf(hostName, stem, kAliasForms - 1);
}

std::string ShownAlias(const NameIndex& index, std::string_view hostName) {
    return ShownAlias(index, hostName, AliasStemOf(hostName));
}

void SetMostReadingBytes(size_t bytes) {
    gMostReadingBytes = bytes == 0 ? kMostReadingBytes : bytes;
}

std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, const IndexVisit& visit,
                                      int& error) {
    constexpr uint32_t kMostParts = 1u << 20;
    constexpr size_t kDirectoryBytesPerEntry = 32;
    // 4 bytes for an 8.3 name, 12 for a long one; a part too many is found as it fills.
    constexpr size_t kReadingBytesPerEntry = 8;
    uint32_t parts =
        static_cast<uint32_t>(1 + static_cast<size_t>(st.st_size) / kDirectoryBytesPerEntry *
                                      kReadingBytesPerEntry / kMostReadingBytes);
    bool visited = false;
    // Names alike but for case are known after a first round; those a lookup does not find
    // claim aliases too, which a second round of readings takes in.
    std::shared_ptr<const NameIndex> firstRound;
    for (;;) {
        auto index = std::make_shared<NameIndex>();
        index->device = st.st_dev;
        index->inode = st.st_ino;
        index->modified = st.st_mtim;
        Holders holders;
        bool full = false;
        for (uint32_t part = 0; part < parts && !full; ++part) {
            PartRead read;
            // Each as large as a reading may hold, and a little more, for the last value.
            const size_t room = gMostReadingBytes / sizeof(uint32_t) + kAliasForms;
            read.keys.Reserve(room);
            read.claims0.Reserve(room);
            read.claims12.Reserve(room);
            // Past a million parts, a part takes what it holds.
            auto roomLeft = [&] {
                if (read.Bytes() > gMostReadingBytes && parts < kMostParts) read.full = true;
                return !read.full;
            };
            auto claim = [&](const AliasForms& forms) {
                if (!roomLeft()) return;
                if (const uint32_t f = Fingerprint(forms[0]); f % parts == part)
                    read.claims0.Add(f);
                for (int form = 1; form < kAliasForms; ++form) {
                    const uint32_t f = Fingerprint(forms[static_cast<size_t>(form)]);
                    if (f % parts == part) read.claims12.Add(f);
                }
            };
            const bool ok = ForEachEntry(
                dirfd,
                [&](const Seen& seen) {
                    if (!seen.fits) {
                        const AliasForms forms = AliasFormsOf(seen.host);
                        if (!visited && visit) visit(seen, &forms);
                        claim(forms);
                        return;
                    }
                    if (!visited && visit) visit(seen, nullptr);
                    const uint32_t f = Fingerprint(seen.key);
                    if (f % parts == part && roomLeft()) read.keys.Add(f);
                    if (firstRound && !holders.Holds(dirfd, seen, *firstRound))
                        claim(AliasFormsOf(seen.host));
                },
                error);
            if (!ok) return nullptr;
            visited = true;
            full = read.full;
            read.keys.Sort();
            read.claims0.Sort();
            read.claims12.Sort();
            index->doubledKeys.Append(Doubled(read.keys));
            index->taken[0].Append(Taken(read.claims0, read.keys));
            index->taken[1].Append(Taken(read.claims12, read.keys));
            if (index->keysKnown && index->keys.Bytes() + read.keys.Bytes() <= kMostCachedBytes) {
                index->keys.Append(read.keys);
            } else {
                index->keysKnown = false;
                index->keys = Fingerprints();
            }
        }
        if (full) {
            parts *= 2;
            continue;
        }
        index->keys.Sort();
        index->doubledKeys.Sort();
        index->taken[0].Sort();
        index->taken[1].Sort();
        if (firstRound || index->doubledKeys.empty()) return index;
        firstRound = index;
    }
}

std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, int& error) {
    return BuildIndex(dirfd, st, IndexVisit(), error);
}

}  // namespace platform

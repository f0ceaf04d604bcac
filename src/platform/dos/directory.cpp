#include "platform/dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/console/cp437.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"

namespace platform {

namespace {

// ---- Fingerprints -------------------------------------------------------------------

// 32 bits of a DOS name: two names with the same fingerprint only cost a closer look.
uint32_t Fingerprint(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return h ^ (h >> 16);
}

// A growing array of fingerprints in pages of its own, so that the pages of a large
// directory go back to the system the moment they are let go, which a heap would keep.
class Fingerprints {
  public:
    Fingerprints() = default;
    Fingerprints(const Fingerprints&) = delete;
    Fingerprints& operator=(const Fingerprints&) = delete;
    Fingerprints(Fingerprints&& other) noexcept { *this = std::move(other); }
    Fingerprints& operator=(Fingerprints&& other) noexcept {
        if (this != &other) {
            Release();
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }
        return *this;
    }
    ~Fingerprints() { Release(); }

    void Add(uint32_t value) {
        if (size_ == capacity_) Resize(std::max(kPageValues, capacity_ * 2));
        data_[size_++] = value;
    }
    // Room for this many values, mapped at once but given pages only as they are written,
    // so that filling it needs no change to the process's memory map: a reader ahead that
    // the kernel put aside while it held the map's lock would keep the screen waiting.
    void Reserve(size_t values) {
        if (data_ == nullptr && values > 0) Map(values, MAP_NORESERVE);
    }
    // Sorted (a radix sort, a few passes over the values whatever their number), and no
    // room kept beyond them.
    void Sort() {
        if (size_ > kPageValues) {
            Fingerprints spare;
            spare.Resize(size_);
            uint32_t* from = data_;
            uint32_t* to = spare.data_;
            for (int shift = 0; shift < 32; shift += kRadixBits) {
                std::array<size_t, kRadix + 1> starts{};
                for (size_t i = 0; i < size_; ++i) ++starts[((from[i] >> shift) & kRadixMask) + 1];
                for (size_t d = 1; d <= kRadix; ++d) starts[d] += starts[d - 1];
                for (size_t i = 0; i < size_; ++i)
                    to[starts[(from[i] >> shift) & kRadixMask]++] = from[i];
                std::swap(from, to);
            }
            // An even number of passes leaves the values where they started.
            static_assert((32 / kRadixBits) % 2 == 0);
        } else {
            std::sort(data_, data_ + size_);
        }
        Resize(size_);
    }
    void Append(const Fingerprints& more) {
        for (uint32_t value : more) Add(value);
    }
    bool Has(uint32_t value) const { return std::binary_search(data_, data_ + size_, value); }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const uint32_t* begin() const { return data_; }
    const uint32_t* end() const { return data_ + size_; }
    size_t Bytes() const { return capacity_ * sizeof(uint32_t); }

  private:
    static constexpr size_t kPageValues = 4096 / sizeof(uint32_t);
    static constexpr int kRadixBits = 8;
    static constexpr size_t kRadix = size_t{1} << kRadixBits;
    static constexpr uint32_t kRadixMask = kRadix - 1;

    void Resize(size_t values) {
        const size_t capacity = (values + kPageValues - 1) / kPageValues * kPageValues;
        if (capacity == capacity_) return;
        if (capacity == 0) {
            Release();
            return;
        }
        if (data_ == nullptr) {
            Map(capacity, 0);
            return;
        }
        void* room = mremap(data_, capacity_ * sizeof(uint32_t), capacity * sizeof(uint32_t),
                            MREMAP_MAYMOVE);
        if (room == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<uint32_t*>(room);
        capacity_ = capacity;
    }
    void Map(size_t values, int flags) {
        const size_t capacity = (values + kPageValues - 1) / kPageValues * kPageValues;
        void* room = mmap(nullptr, capacity * sizeof(uint32_t), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
        if (room == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<uint32_t*>(room);
        capacity_ = capacity;
    }
    void Release() {
        if (data_ != nullptr) munmap(data_, capacity_ * sizeof(uint32_t));
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }

    uint32_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The values of a sorted array that stand in it more than once, each once.
Fingerprints Doubled(const Fingerprints& sorted) {
    Fingerprints doubled;
    for (const uint32_t* p = sorted.begin(); p != sorted.end();) {
        const uint32_t* q = p + 1;
        while (q != sorted.end() && *q == *p) ++q;
        if (q - p > 1) doubled.Add(*p);
        p = q;
    }
    doubled.Sort();
    return doubled;
}

// The claims (sorted) that no entry can be shown under: claimed twice, or a name in the
// directory (sorted) already.
Fingerprints Taken(const Fingerprints& claims, const Fingerprints& names) {
    Fingerprints taken;
    const uint32_t* name = names.begin();
    for (const uint32_t* p = claims.begin(); p != claims.end();) {
        const uint32_t* q = p + 1;
        while (q != claims.end() && *q == *p) ++q;
        while (name != names.end() && *name < *p) ++name;
        if (q - p > 1 || (name != names.end() && *name == *p)) taken.Add(*p);
        p = q;
    }
    taken.Sort();
    return taken;
}

}  // namespace

// What is kept of a directory, as it was when it was read.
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

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Describes(const NameIndex& index, const struct stat& st) {
    return index.device == st.st_dev && index.inode == st.st_ino &&
           SameTime(index.modified, st.st_mtim);
}

// ---- Settling -------------------------------------------------------------------------

// A directory changed this recently may change again within the same tick of its file
// system's clock, unseen in its time stamp: what is read of it is not kept. The local Linux
// file systems stamp to the jiffy or finer; others may stamp to the second or two (FAT, NFS).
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

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// How much longer the directory must stay unchanged before what is read now may be kept.
int64_t UntilSettled(int dirfd, const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SettleTime(dirfd) - (Nanoseconds(now) - Nanoseconds(st.st_mtim));
}

// ---- Entries as a reading sees them --------------------------------------------------

struct Seen {
    std::string_view host;
    uint8_t type = 0;
    bool hasKey = false;  // false when the name has no CP437 form
    bool fits = false;    // that form fits 8.3 in characters DOS takes
    std::string key;      // the form upper-cased
};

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

// Hands every entry but "." and ".." to `visit`; false with the host error number when the
// directory cannot be read. Each reading opens the directory anew, at its start, and takes
// its entries a few kilobytes at a time: the directory is locked for each such step, and a
// file created or renamed there meanwhile (the launch's PARMS.BAT) waits no longer.
// Set once a program is being launched: what the readers ahead have not finished is of no
// use any more, and their work would only slow the launch down. Read between two steps.
std::atomic<bool> gStopReadingAhead{false};
thread_local bool tReadingAhead = false;  // on a reader ahead's own thread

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
        if (tReadingAhead && gStopReadingAhead.load(std::memory_order_relaxed)) {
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

bool ExistsAt(int dirfd, const std::string& name) {
    struct stat st {};
    return fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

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

// Every case of `key` looked up in the directory; the first in byte order that exists.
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

// Looking up every case of a name costs about a stat each; reading the directory about a
// tenth of one per entry, and a directory's size grows by some 32 bytes an entry.
bool CasesCostLessThanReading(size_t variants, const struct stat& st) {
    constexpr size_t kEntriesPerStat = 10;
    constexpr size_t kBytesPerEntry = 32;
    return variants * kEntriesPerStat * kBytesPerEntry < static_cast<size_t>(st.st_size);
}

// The spelling of an 8.3 name that a lookup of it finds: as DOS writes it, else in lower
// case, else the first in byte order.
std::string HolderOf(int dirfd, std::string_view key) {
    const std::string upper = Cp437NameToUtf8(key);
    if (ExistsAt(dirfd, upper)) return upper;
    const std::string lower = Cp437NameToUtf8(DosLowerCase(key));
    if (ExistsAt(dirfd, lower)) return lower;
    return FindAnyCase(dirfd, key);
}

// Whether an entry that fits 8.3 is seen under that name: unless another name alike but
// for case is the one a lookup finds. Asked of the disk only for such names.
class Holders {
  public:
    bool Holds(int dirfd, const Seen& seen, const NameIndex& index) {
        if (!index.doubledKeys.Has(Fingerprint(seen.key))) return true;
        auto it = holders_.find(seen.key);
        if (it == holders_.end()) it = holders_.emplace(seen.key, HolderOf(dirfd, seen.key)).first;
        return it->second == seen.host;
    }
    bool NeedsAlias(int dirfd, const Seen& seen, const NameIndex& index) {
        return !seen.fits || !Holds(dirfd, seen, index);
    }

  private:
    std::unordered_map<std::string, std::string> holders_;
};

// The form an entry that needs an alias is shown under: the first no other entry claims.
// When all three are claimed (some chance in a billion for a name) it is shown under the
// last, which then leads to the entry of those that has been there longest.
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

// At most this many bytes of fingerprints are kept of one directory, and over all of them:
// four game directories of 100 000 files take about 1 MiB, one of 1 000 000 about 2.5 MiB.
constexpr size_t kMostKeptBytes = size_t{8} << 20;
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

// Reads the directory and works out what is kept of it, handing each entry to `visit` on
// the first reading, with its alias forms when it is sure to need an alias (else null).
// Null with the host error number when the directory cannot be read.
template <typename Visit>
std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, Visit&& visit, int& error) {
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
                        if (!visited) visit(seen, &forms);
                        claim(forms);
                        return;
                    }
                    if (!visited) visit(seen, static_cast<const AliasForms*>(nullptr));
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
            if (index->keysKnown && index->keys.Bytes() + read.keys.Bytes() <= kMostKeptBytes) {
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
    return BuildIndex(
        dirfd, st, [](const Seen&, const AliasForms*) {}, error);
}

// ---- What is kept ----------------------------------------------------------------------

// At most this many directories are kept, and kMostKeptBytes over all of them.
constexpr size_t kKeptDirectories = 8;
// At most this many directories are read ahead at once; a request beyond is dropped.
constexpr size_t kMostReadersAhead = 4;

struct Kept {
    uint64_t lastUse = 0;
    std::shared_ptr<const NameIndex> index;
};

// Shared with the readers ahead. Never destroyed, so that a reader still at work when the
// program ends finds it there.
struct NameCache {
    std::mutex lock;
    std::vector<Kept> kept;
    uint64_t uses = 0;
    std::set<std::string> readingAhead;  // host directories a reader ahead is at
};

NameCache& TheNameCache() {
    static NameCache* const cache = new NameCache;
    return *cache;
}

// What is kept of a directory that has not changed since; null when nothing is.
std::shared_ptr<const NameIndex> KeptIndex(const struct stat& st) {
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    ++cache.uses;
    for (Kept& kept : cache.kept) {
        if (Describes(*kept.index, st)) {
            kept.lastUse = cache.uses;
            return kept.index;
        }
    }
    return nullptr;
}

// Keeps an index in place of any older one of the same directory (a reader ahead may end
// after a listing read the directory as it is now), letting the least recently used go
// while the directories or the bytes are too many.
void Keep(std::shared_ptr<const NameIndex> index) {
    if (index->Bytes() > kMostKeptBytes) return;
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::vector<Kept>& all = cache.kept;
    auto sameDirectory = [&](const Kept& k) {
        return k.index->device == index->device && k.index->inode == index->inode;
    };
    for (const Kept& k : all) {
        if (sameDirectory(k) && Nanoseconds(k.index->modified) >= Nanoseconds(index->modified))
            return;
    }
    std::erase_if(all, sameDirectory);
    auto bytes = [&all] {
        size_t total = 0;
        for (const Kept& k : all) total += k.index->Bytes();
        return total;
    };
    while (!all.empty() &&
           (all.size() >= kKeptDirectories || bytes() + index->Bytes() > kMostKeptBytes)) {
        all.erase(std::min_element(all.begin(), all.end(), [](const Kept& x, const Kept& y) {
            return x.lastUse < y.lastUse;
        }));
    }
    all.push_back({++cache.uses, std::move(index)});
}

// What is kept of the directory, or else what one reading of it gives, kept when the
// directory had settled before the reading (a later change shows in its time stamp).
std::shared_ptr<const NameIndex> IndexOf(int dirfd, const struct stat& st, int& error) {
    if (std::shared_ptr<const NameIndex> kept = KeptIndex(st)) return kept;
    const bool settled = UntilSettled(dirfd, st) < 0;
    std::shared_ptr<const NameIndex> index = BuildIndex(dirfd, st, error);
    if (index && settled) Keep(index);
    return index;
}

// The reader ahead runs when nothing else wants the processor, so that a key the user
// presses meanwhile is never kept waiting, even with a single processor.
void LowerOwnPriority() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// The reader ahead: waits for the directory to settle, reads it, and keeps what it read if
// it did not change meanwhile.
void ReadAhead(const std::string& hostDirectory) {
    LowerOwnPriority();
    tReadingAhead = true;
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries && !gStopReadingAhead.load(); ++attempt) {
        const Descriptor dir(OpenHostFile(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (dir.get() < 0 || fstat(dir.get(), &st) != 0 || KeptIndex(st)) break;
        if (const int64_t wait = UntilSettled(dir.get(), st); wait >= 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait + 1'000'000));
            continue;
        }
        int error = 0;
        std::shared_ptr<NameIndex> index;
        try {
            index = BuildIndex(dir.get(), st, error);
        } catch (const std::bad_alloc&) {
            break;  // nothing is kept; lookups there read the directory themselves
        }
        if (!index) break;
        struct stat after {};
        if (fstat(dir.get(), &after) == 0 && SameTime(after.st_mtim, st.st_mtim)) {
            Keep(std::move(index));
            break;
        }
    }
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    cache.readingAhead.erase(hostDirectory);
}

// ---- Aliases looked up -----------------------------------------------------------------

// How long a file has been in its directory: its birth, where the file system keeps one,
// else its last status change; the inode number settles a tie.
struct Age {
    int64_t born = 0;
    uint64_t inode = 0;
    bool operator<(const Age& other) const {
        return born != other.born ? born < other.born : inode < other.inode;
    }
    bool operator==(const Age&) const = default;
};

std::optional<Age> AgeOf(int dirfd, const std::string& name) {
    struct statx sx {};
    if (statx(dirfd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME | STATX_INO,
              &sx) != 0) {
        return std::nullopt;
    }
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
    return Age{static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec, sx.stx_ino};
}

// Aliases found lately, so that a name chosen by its alias (a PWAD, a game's directory) is
// found again without reading its directory. One stays true for as long as its file is
// there: a file that comes later is younger, and never takes an alias from an older one.
struct FoundAlias {
    dev_t device = 0;
    ino_t directory = 0;
    std::string alias;
    std::string host;
    Age age;
    uint64_t lastUse = 0;
};
constexpr size_t kFoundAliases = 16;

struct FoundAliases {
    std::mutex lock;
    std::vector<FoundAlias> found;
    uint64_t uses = 0;
};

FoundAliases& TheFoundAliases() {
    static FoundAliases* const aliases = new FoundAliases;
    return *aliases;
}

std::optional<FoundAlias> RecallAlias(const struct stat& st, std::string_view alias) {
    FoundAliases& all = TheFoundAliases();
    const std::lock_guard<std::mutex> guard(all.lock);
    for (FoundAlias& f : all.found) {
        if (f.device == st.st_dev && f.directory == st.st_ino && f.alias == alias) {
            f.lastUse = ++all.uses;
            return f;
        }
    }
    return std::nullopt;
}

void RememberAlias(FoundAlias found) {
    FoundAliases& all = TheFoundAliases();
    const std::lock_guard<std::mutex> guard(all.lock);
    std::erase_if(all.found, [&](const FoundAlias& f) {
        return f.device == found.device && f.directory == found.directory && f.alias == found.alias;
    });
    if (all.found.size() >= kFoundAliases) {
        all.found.erase(std::min_element(
            all.found.begin(), all.found.end(),
            [](const FoundAlias& x, const FoundAlias& y) { return x.lastUse < y.lastUse; }));
    }
    found.lastUse = ++all.uses;
    all.found.push_back(std::move(found));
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
    std::shared_ptr<const NameIndex> index = KeptIndex(st);
    if (index) {
        if (!ForEachEntry(
                dirfd, [&](const Seen& seen) { visit(seen, nullptr); }, error))
            return {};
    } else {
        const bool settled = UntilSettled(dirfd, st) < 0;
        std::shared_ptr<NameIndex> built = BuildIndex(dirfd, st, visit, error);
        if (!built) return {};
        if (settled) Keep(built);
        index = std::move(built);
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

// ---- A page of a listing ---------------------------------------------------------------

// The `count` least DOS names after `after`, gathered from a reading in any order.
class PageGatherer {
  public:
    PageGatherer(std::string_view after, size_t count) : after_(after), count_(count) {}

    bool Wants(std::string_view dosName) const {
        return dosName > after_ && count_ > 0 &&
               (heap_.size() < count_ || dosName < heap_.front().dosName);
    }
    // False when no name that begins with `first` can be wanted, so that its alias need
    // not be worked out.
    bool MayWant(char first) const {
        const std::string_view begins(&first, 1);
        if (!after_.empty() && begins < std::string_view(after_).substr(0, 1)) return false;
        return count_ > 0 && (heap_.size() < count_ || begins < heap_.front().dosName);
    }
    void Add(std::string_view dosName, const Seen& seen) {
        if (heap_.size() == count_) {
            std::pop_heap(heap_.begin(), heap_.end(), ByName);
            heap_.pop_back();
        }
        heap_.push_back({std::string(dosName), std::string(seen.host), seen.type});
        std::push_heap(heap_.begin(), heap_.end(), ByName);
    }
    const std::vector<ListedEntry>& Gathered() const { return heap_; }
    std::vector<ListedEntry> Sorted() {
        std::sort_heap(heap_.begin(), heap_.end(), ByName);
        return std::move(heap_);
    }

  private:
    static bool ByName(const ListedEntry& a, const ListedEntry& b) { return a.dosName < b.dosName; }

    std::string after_;
    size_t count_;
    std::vector<ListedEntry> heap_;  // the greatest name first
};

// A page read with what is known of the directory: every name as it is shown.
bool GatherShown(int dirfd, const NameIndex& index, const ListingFilter& wanted, PageGatherer& page,
                 int& error) {
    Holders holders;
    return ForEachEntry(
        dirfd,
        [&](const Seen& seen) {
            if (seen.fits && holders.Holds(dirfd, seen, index)) {
                if (page.Wants(seen.key) && wanted(seen.key, seen.host)) page.Add(seen.key, seen);
                return;
            }
            const AliasStem stem = AliasStemOf(seen.host);
            if (!page.MayWant(stem.base.front())) return;
            const std::string shown = ShownAlias(index, seen.host, stem);
            if (page.Wants(shown) && wanted(shown, seen.host)) page.Add(shown, seen);
        },
        error);
}

// The page from what a first reading gathered: each entry under the least name it could
// be shown under, the least `room` of them. An entry's name is never less than that, so
// the entries shown under names below the greatest gathered are all among them: the page
// is known when it holds `count` such names, or when nothing was left out. Names alike
// but for case leave it to a second reading.
bool PageFromGathered(PageGatherer& gathered, size_t room, const NameIndex& index,
                      const ListingFilter& wanted, size_t count, std::vector<ListedEntry>& page) {
    if (!index.doubledKeys.empty()) return false;
    const bool complete = gathered.Gathered().size() < room;
    std::vector<ListedEntry> entries = gathered.Sorted();
    const std::string bound = complete || entries.empty() ? std::string() : entries.back().dosName;
    page.clear();
    Seen seen;
    for (ListedEntry& entry : entries) {
        See(entry.hostName, seen);
        if (!seen.fits) entry.dosName = ShownAlias(index, entry.hostName);
        if ((complete || entry.dosName < bound) && wanted(entry.dosName, entry.hostName))
            page.push_back(std::move(entry));
    }
    std::sort(page.begin(), page.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.dosName < b.dosName; });
    if (page.size() > count) page.resize(count);
    return complete || page.size() == count;
}

}  // namespace

bool ListHostDirectory(const std::string& hostDirectory, const ListingFilter& wanted,
                       std::string_view after, size_t count, std::vector<ListedEntry>& page,
                       std::shared_ptr<const NameIndex>& index, int& error) {
    const Descriptor dir(OpenHostFile(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || fstat(dir.get(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!index || !Describes(*index, st)) index = KeptIndex(st);
    if (!index) {
        // One reading both learns the directory and gathers twice a page, each name under
        // the least it can be shown under; most directories need no second reading.
        const bool settled = UntilSettled(dir.get(), st) < 0;
        const bool gather = after.empty();
        const size_t room = count > SIZE_MAX / 2 ? SIZE_MAX : 2 * count;
        PageGatherer gatherer(after, room);
        std::shared_ptr<NameIndex> built = BuildIndex(
            dir.get(), st,
            [&](const Seen& seen, const AliasForms* forms) {
                if (!gather) return;
                if (forms == nullptr) {
                    if (gatherer.Wants(seen.key) && wanted(seen.key, seen.host))
                        gatherer.Add(seen.key, seen);
                    return;
                }
                const std::string* least = nullptr;
                for (const std::string& form : *forms) {
                    if ((least == nullptr || form < *least) && wanted(form, seen.host))
                        least = &form;
                }
                if (least != nullptr && gatherer.Wants(*least)) gatherer.Add(*least, seen);
            },
            error);
        if (!built) return false;
        if (settled) Keep(built);
        index = built;
        if (gather && PageFromGathered(gatherer, room, *built, wanted, count, page)) return true;
    }
    PageGatherer gatherer(after, count);
    if (!GatherShown(dir.get(), *index, wanted, gatherer, error)) return false;
    page = gatherer.Sorted();
    return true;
}

void ReadAheadHostDirectory(const std::string& hostDirectory) {
    if (gStopReadingAhead.load()) return;
    struct stat st {};
    if (stat(hostDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || KeptIndex(st)) return;
    {
        NameCache& cache = TheNameCache();
        const std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.readingAhead.size() >= kMostReadersAhead ||
            !cache.readingAhead.insert(hostDirectory).second) {
            return;
        }
    }
    // The reader takes no signal: the handlers run on the thread that waits for input and
    // for programs.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread(ReadAhead, hostDirectory).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void StopReadingAhead() {
    gStopReadingAhead.store(true);
}

void ResumeReadingAhead() {
    gStopReadingAhead.store(false);
}

void SetMostReadingBytes(size_t bytes) {
    gMostReadingBytes = bytes == 0 ? kMostReadingBytes : bytes;
}

size_t KeptIndexBytes(const std::string& hostDirectory) {
    struct stat st {};
    if (!hostDirectory.empty() && stat(hostDirectory.c_str(), &st) != 0) return 0;
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    size_t total = 0;
    for (const Kept& kept : cache.kept) {
        if (hostDirectory.empty() || Describes(*kept.index, st)) total += kept.index->Bytes();
    }
    return total;
}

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
    std::shared_ptr<const NameIndex> index = KeptIndex(st);
    // The name in another case. An 8.3 name is looked for only when it is among those kept;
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
                const bool settled = UntilSettled(dir.get(), st) < 0;
                std::shared_ptr<NameIndex> built = BuildIndex(
                    dir.get(), st, [&](const Seen& seen, const AliasForms*) { visit(seen); },
                    error);
                if (built && settled) Keep(std::move(built));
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

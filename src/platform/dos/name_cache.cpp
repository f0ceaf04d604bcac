// The cache of directory indexes: found by device, inode and time of last change, the
// least recently used going while the directories or the bytes are too many; and the
// reading that fills it, taken over from a reader ahead when one is at the directory.
#include "platform/dos/name_cache.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos/index_reading.h"
#include "platform/dos/read_ahead.h"

namespace platform {

namespace {

// At most this many directories are cached, and kMostCachedBytes over all of them.
constexpr size_t kCachedDirectories = 8;

struct CachedIndex {
    uint64_t lastUse = 0;
    std::shared_ptr<const NameIndex> index;
};

// Shared with the readers ahead. Never destroyed, so that a reader still at work when the
// program ends finds it there.
struct NameCache {
    std::mutex lock;
    std::vector<CachedIndex> cached;
    uint64_t uses = 0;
};

NameCache& TheNameCache() {
    static NameCache* const cache = new NameCache;
    return *cache;
}

// Lets go of what is cached of the directory as it was before it changed, so that its
// memory is free before the directory is read again.
void DropStale(const struct stat& st) {
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::erase_if(cache.cached, [&](const CachedIndex& c) {
        return c.index->device == st.st_dev && c.index->inode == st.st_ino &&
               !SameTime(c.index->modified, st.st_mtim);
    });
}

}  // namespace

std::shared_ptr<const NameIndex> CachedIndexOf(const struct stat& st) {
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    ++cache.uses;
    for (CachedIndex& cached : cache.cached) {
        if (Describes(*cached.index, st)) {
            cached.lastUse = cache.uses;
            return cached.index;
        }
    }
    return nullptr;
}

void AddToCache(std::shared_ptr<const NameIndex> index) {
    if (index->Bytes() > kMostCachedBytes) return;
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::vector<CachedIndex>& all = cache.cached;
    auto sameDirectory = [&](const CachedIndex& c) {
        return c.index->device == index->device && c.index->inode == index->inode;
    };
    for (const CachedIndex& c : all) {
        if (sameDirectory(c) && Nanoseconds(c.index->modified) >= Nanoseconds(index->modified))
            return;
    }
    std::erase_if(all, sameDirectory);
    auto bytes = [&all] {
        size_t total = 0;
        for (const CachedIndex& c : all) total += c.index->Bytes();
        return total;
    };
    while (!all.empty() &&
           (all.size() >= kCachedDirectories || bytes() + index->Bytes() > kMostCachedBytes)) {
        all.erase(std::min_element(
            all.begin(), all.end(),
            [](const CachedIndex& x, const CachedIndex& y) { return x.lastUse < y.lastUse; }));
    }
    all.push_back({++cache.uses, std::move(index)});
}

namespace {

// The entries after the first `skip` handed to `visit` with the index known.
bool VisitKnown(int dirfd, const NameIndex& index, const IndexVisit& visit, size_t skip,
                int& error) {
    if (!visit.known) return true;
    size_t seen = 0;
    return ForEachEntry(
        dirfd,
        [&](const Seen& entry) {
            if (seen++ >= skip) visit.known(entry, index);
        },
        error);
}

// The index from a reading of this thread's own (the first `skip` entries of it handed to
// no visit), or the cached one a reader ahead has just left. A reader ahead's reading that
// `claim` holds is let go, with its memory, as soon as the reader ahead has left it.
std::shared_ptr<const NameIndex> ReadOwn(int dirfd, const struct stat& st, const IndexVisit& visit,
                                         size_t skip, ReadingAheadClaim* claim, int& error) {
    if (std::shared_ptr<const NameIndex> cached = CachedIndexOf(st)) {
        return VisitKnown(dirfd, *cached, visit, skip, error) ? cached : nullptr;
    }
    const bool settled = UntilSettled(st) < 0;
    DropStale(st);
    IndexReading reading(dirfd, st);
    reading.SkipVisits(skip);
    while (reading.Step(visit)) {
        std::unique_ptr<IndexReading> left;
        if (claim != nullptr && claim->TryTake(left)) claim = nullptr;
    }
    std::shared_ptr<const NameIndex> index = reading.Index(error);
    if (index && settled) AddToCache(index);
    return index;
}

}  // namespace

std::shared_ptr<const NameIndex> ReadIndex(int dirfd, const struct stat& st,
                                           const IndexVisit& visit, int& error) {
    ReadingAheadClaim claim(st);
    if (!claim.Found()) return ReadOwn(dirfd, st, visit, 0, nullptr, error);
    std::unique_ptr<IndexReading> reading;
    bool taken = claim.TryTake(reading);
    // A reader ahead that has read little and is in a step is not waited for: on a busy
    // machine it may not run again for a while. The directory is read here instead, and
    // the reader ahead ends at its next step.
    constexpr size_t kDirectoryBytesPerEntry = 32;
    constexpr size_t kLittleOfIt = 16;
    if (!taken && claim.EntriesRead() <
                      static_cast<size_t>(st.st_size) / kDirectoryBytesPerEntry / kLittleOfIt) {
        return ReadOwn(dirfd, st, visit, 0, &claim, error);
    }
    // While the reader ahead ends its step (it runs only when nothing else wants the
    // processor), the entries it has passed are read here, as far as it has gone: they
    // would be read again after it anyway.
    std::optional<EntryReader> own;
    size_t gathered = 0;
    auto gather = [&](const Seen& seen) { visit.reading(seen, nullptr); };
    if (!taken && visit.reading) {
        own.emplace(dirfd);
        size_t count = 0;
        while (!(taken = claim.TryTake(reading)) && gathered < claim.EntriesRead() &&
               own->Next(gather, &count)) {
            gathered += count;
        }
    }
    if (!taken) {
        // Caught up with it. The reader ahead may not run again for a while: a directory
        // whose reading is small is read here after a moment, the entries read so far
        // handed to no visit again; a large one is waited for, so that no two readings of
        // it are held at once.
        constexpr size_t kSmallReadingBytes = size_t{4} << 20;
        constexpr size_t kReadingBytesPerEntry = 8;
        constexpr auto kMoment = std::chrono::milliseconds(5);
        const bool small =
            static_cast<size_t>(st.st_size) / kDirectoryBytesPerEntry * kReadingBytesPerEntry <=
            kSmallReadingBytes;
        if (!small) {
            claim.Take(reading);
        } else if (!claim.TryTake(reading, kMoment)) {
            return ReadOwn(dirfd, st, visit, gathered, &claim, error);
        }
    }
    if (!reading) return ReadOwn(dirfd, st, visit, gathered, nullptr, error);
    if (own) {
        size_t count = 0;
        while (gathered < reading->EntriesRead() && own->Next(gather, &count)) gathered += count;
        if (own->error() != 0) {
            error = own->error();
            return nullptr;
        }
        own.reset();
        reading->SkipVisits(gathered - std::min(gathered, reading->EntriesRead()));
    }
    // A reader ahead begins only once the directory has settled; what it read is kept if
    // the directory has not changed since.
    while (reading->Step(visit)) {
    }
    std::shared_ptr<const NameIndex> index = reading->Index(error);
    if (!index) return nullptr;
    struct stat now {};
    if (fstat(dirfd, &now) == 0 && SameTime(now.st_mtim, st.st_mtim)) AddToCache(index);
    // Without a reading of its own meanwhile, the entries the reader ahead had passed are
    // read again, with the index known.
    const size_t passed = gathered > 0 ? 0 : reading->EntriesNotVisited();
    reading.reset();
    if (passed > 0 && visit.known &&
        !ForEachEntry(
            dirfd, [&](const Seen& seen) { visit.known(seen, *index); }, error, passed)) {
        return nullptr;
    }
    return index;
}

std::shared_ptr<const NameIndex> IndexOf(int dirfd, const struct stat& st, int& error) {
    if (std::shared_ptr<const NameIndex> cached = CachedIndexOf(st)) return cached;
    return ReadIndex(dirfd, st, IndexVisit(), error);
}

size_t CachedIndexBytes(const std::string& hostDirectory) {
    struct stat st {};
    if (!hostDirectory.empty() && stat(hostDirectory.c_str(), &st) != 0) return 0;
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    size_t total = 0;
    for (const CachedIndex& cached : cache.cached) {
        if (hostDirectory.empty() || Describes(*cached.index, st)) total += cached.index->Bytes();
    }
    return total;
}

}  // namespace platform

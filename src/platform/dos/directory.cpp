#include "platform/dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/console/cp437.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"

namespace platform {

namespace {

// Directories whose names are kept, the least recently used going first.
constexpr size_t kCachedDirectories = 4;
// A directory changed this recently may change again within the same tick of its file
// system's clock, unseen in its time stamp: its names are not kept. The local Linux file
// systems stamp to the jiffy or finer; others may stamp to the second or two (FAT, NFS).
constexpr int64_t kSettledFineNanoseconds = 50'000'000;
constexpr int64_t kSettledCoarseNanoseconds = 2'100'000'000;

int64_t SettleTime(const std::string& hostDirectory) {
    struct statfs fs {};
    if (statfs(hostDirectory.c_str(), &fs) != 0) return kSettledCoarseNanoseconds;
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

// A name not found as it is nor in upper or lower case may still be there in mixed case.
// With few letters every case of it is looked up (a missing name costs some microseconds
// even in a large directory); with more, the directory is read.
constexpr int kMostCaseVariants = 256;

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The number of ways the name can be written in upper and lower case; more than `limit`
// counts as limit + 1.
int CaseVariants(std::string_view key, int limit) {
    int variants = 1;
    for (char c : key) {
        if (DosLowerChar(c) == c) continue;
        variants *= 2;
        if (variants > limit) return limit + 1;
    }
    return variants;
}

// Every case of `key` looked up in the directory; the first in byte order that exists.
std::string FindAnyCase(const std::string& hostDirectory, std::string_view key) {
    const int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<size_t> letters;
    for (size_t i = 0; i < key.size(); ++i)
        if (DosLowerChar(key[i]) != key[i]) letters.push_back(i);
    std::string best;
    std::string variant(key);
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
        for (size_t bit = 0; bit < letters.size(); ++bit) {
            const char c = key[letters[bit]];
            variant[letters[bit]] = (mask >> bit & 1) != 0 ? DosLowerChar(c) : c;
        }
        const std::string host = Cp437NameToUtf8(variant);
        struct stat st {};
        if (fstatat(fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (best.empty() || host < best)) {
            best = host;
        }
    }
    close(fd);
    return best;
}

struct CachedDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    uint64_t lastUse = 0;
    std::shared_ptr<const DosDirectory> names;
};

// The name cache, shared with the readers ahead. Never destroyed, so that a reader still
// at work when the program ends finds it there.
struct NameCache {
    std::mutex lock;
    std::vector<CachedDirectory> directories;
    uint64_t uses = 0;
    std::set<std::string> readingAhead;  // host directories a reader ahead is at
};

NameCache& TheNameCache() {
    static NameCache* const cache = new NameCache;
    return *cache;
}

// At most this many directories are read ahead at once; a request beyond is dropped.
constexpr size_t kMostReadersAhead = 4;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names kept for a directory that has not changed since; null when there are none.
std::shared_ptr<const DosDirectory> CachedNames(const struct stat& st) {
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    ++cache.uses;
    for (CachedDirectory& directory : cache.directories) {
        if (directory.device == st.st_dev && directory.inode == st.st_ino &&
            SameTime(directory.modified, st.st_mtim)) {
            directory.lastUse = cache.uses;
            return directory.names;
        }
    }
    return nullptr;
}

// How much longer the directory must stay unchanged before names read now may be kept.
int64_t UntilSettled(const std::string& hostDirectory, const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SettleTime(hostDirectory) - (Nanoseconds(now) - Nanoseconds(st.st_mtim));
}

void AddToCache(const struct stat& st, std::shared_ptr<const DosDirectory> names) {
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    CachedDirectory entry{st.st_dev, st.st_ino, st.st_mtim, ++cache.uses, std::move(names)};
    std::vector<CachedDirectory>& all = cache.directories;
    const auto same = std::find_if(all.begin(), all.end(), [&](const CachedDirectory& k) {
        return k.device == st.st_dev && k.inode == st.st_ino;
    });
    if (same != all.end()) {
        *same = std::move(entry);
    } else if (all.size() < kCachedDirectories) {
        all.push_back(std::move(entry));
    } else {
        *std::min_element(all.begin(), all.end(),
                          [](const CachedDirectory& x, const CachedDirectory& y) {
                              return x.lastUse < y.lastUse;
                          }) = std::move(entry);
    }
}

// The reader ahead: waits for the directory to settle, reads it, and keeps the names if
// it did not change meanwhile.
void ReadAhead(const std::string& hostDirectory) {
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        struct stat st {};
        if (stat(hostDirectory.c_str(), &st) != 0 || CachedNames(st)) break;
        if (const int64_t wait = UntilSettled(hostDirectory, st); wait >= 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait + 1'000'000));
            continue;
        }
        auto names = std::make_shared<DosDirectory>();
        int error = 0;
        if (!names->Read(hostDirectory, error)) break;
        // A listing is then ready to sort at once.
        if (names->Size() > 0) names->DosName(0);
        struct stat after {};
        if (stat(hostDirectory.c_str(), &after) == 0 && SameTime(after.st_mtim, st.st_mtim)) {
            AddToCache(st, std::move(names));
            break;
        }
    }
    NameCache& cache = TheNameCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    cache.readingAhead.erase(hostDirectory);
}

}  // namespace

bool DosDirectory::Read(const std::string& hostDirectory, int& error) {
    DIR* dir = opendir(hostDirectory.c_str());
    if (dir == nullptr) {
        error = errno;
        return false;
    }
    for (;;) {
        errno = 0;  // readdir's end and its failure differ only in errno
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        Item item;
        item.host = static_cast<uint32_t>(hostNames_.size());
        item.hostLength = static_cast<uint32_t>(std::strlen(name));
        hostNames_.append(name, item.hostLength);
        item.type = entry->d_type;
        const std::string_view host(name, item.hostLength);
        if (std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; })) {
            // ASCII is its own CP437 form: most names need no decoding.
            item.hasKey = true;
            item.key = static_cast<uint32_t>(keys_.size());
            item.keyLength = item.hostLength;
            for (char c : host) keys_.push_back(DosUpperChar(c));
        } else if (std::optional<std::string> cp437 = HostNameToCp437(host)) {
            item.hasKey = true;
            item.key = static_cast<uint32_t>(keys_.size());
            item.keyLength = static_cast<uint32_t>(cp437->size());
            for (char c : *cp437) keys_.push_back(DosUpperChar(c));
        }
        items_.push_back(item);
    }
    error = errno;
    closedir(dir);
    return error == 0;
}

std::string_view DosDirectory::HostName(size_t i) const {
    return std::string_view(hostNames_).substr(items_[i].host, items_[i].hostLength);
}

std::string_view DosDirectory::Key(const Item& item) const {
    return item.hasKey ? std::string_view(keys_).substr(item.key, item.keyLength)
                       : std::string_view();
}

std::string_view DosDirectory::DosName(size_t i) const {
    if (dosNames_.empty() && !items_.empty()) WorkOutDosNames();
    return dosNames_[i];
}

long DosDirectory::FindByKey(std::string_view key) const {
    long best = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].hasKey || Key(items_[i]) != key) continue;
        if (best < 0 || HostName(i) < HostName(static_cast<size_t>(best)))
            best = static_cast<long>(i);
    }
    return best;
}

long DosDirectory::FindByDosName(std::string_view dosName) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (DosName(i) == dosName) return static_cast<long>(i);
    return -1;
}

long DosDirectory::FindByHostName(std::string_view hostName) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (HostName(i) == hostName) return static_cast<long>(i);
    return -1;
}

void DosDirectory::WorkOutDosNames() const {
    const size_t count = items_.size();
    dosNames_.assign(count, std::string());
    // Of names that fold to one 8.3 name, the one a lookup of that name finds keeps it: the
    // name as DOS writes it, else in lower case, else the first in byte order.
    auto rank = [this](size_t i) {
        const std::string_view key = Key(items_[i]);
        if (HostName(i) == Cp437NameToUtf8(key)) return 0;
        if (HostName(i) == Cp437NameToUtf8(DosLowerCase(key))) return 1;
        return 2;
    };
    std::unordered_map<std::string_view, size_t> holder;
    holder.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!items_[i].hasKey || !FitsShortName(Key(items_[i]))) continue;
        const auto [it, added] = holder.emplace(Key(items_[i]), i);
        if (added) continue;
        const size_t other = it->second;
        const int mine = rank(i);
        const int theirs = rank(other);
        if (mine < theirs || (mine == theirs && HostName(i) < HostName(other))) it->second = i;
    }
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < count; ++i) {
        const auto it = items_[i].hasKey ? holder.find(Key(items_[i])) : holder.end();
        if (it != holder.end() && it->second == i) {
            dosNames_[i] = std::string(Key(items_[i]));
        } else {
            needAlias.push_back(i);
        }
    }
    std::sort(needAlias.begin(), needAlias.end(),
              [this](size_t a, size_t b) { return HostName(a) < HostName(b); });
    std::unordered_set<std::string> given;
    given.reserve(needAlias.size());
    std::unordered_map<std::string, int> nextNumber;  // per stem, the number to try first
    for (size_t i : needAlias) {
        const AliasStem stem = AliasStemOf(HostName(i));
        int& number = nextNumber[stem.base + "." + stem.extension];
        if (number == 0) number = 1;
        std::string alias = AliasName(stem, number);
        while (holder.count(alias) != 0 || given.count(alias) != 0)
            alias = AliasName(stem, ++number);
        ++number;
        given.insert(alias);
        dosNames_[i] = std::move(alias);
    }
}

std::shared_ptr<const DosDirectory> ReadDosDirectory(const std::string& hostDirectory, int& error) {
    struct stat st {};
    if (stat(hostDirectory.c_str(), &st) != 0) {
        error = errno;
        return nullptr;
    }
    if (std::shared_ptr<const DosDirectory> kept = CachedNames(st)) return kept;
    // Settled before the reading starts, or a change during it could share the stamp.
    const bool settled = UntilSettled(hostDirectory, st) < 0;
    auto names = std::make_shared<DosDirectory>();
    if (!names->Read(hostDirectory, error)) return nullptr;
    if (settled) AddToCache(st, names);
    return names;
}

void ReadAheadHostDirectory(const std::string& hostDirectory) {
    struct stat st {};
    if (stat(hostDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || CachedNames(st)) return;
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

std::string FindHostName(const std::string& hostDirectory, std::string_view dosName) {
    const std::string asIs = Cp437NameToUtf8(dosName);
    if (Exists(JoinHostPath(hostDirectory, asIs))) return asIs;
    const std::string key = DosUpperCase(dosName);
    const std::string upper = Cp437NameToUtf8(key);
    if (upper != asIs && Exists(JoinHostPath(hostDirectory, upper))) return upper;
    const std::string lower = Cp437NameToUtf8(DosLowerCase(dosName));
    if (lower != asIs && Exists(JoinHostPath(hostDirectory, lower))) return lower;
    const bool alias = key.find('~') != std::string::npos;
    struct stat st {};
    if (stat(hostDirectory.c_str(), &st) != 0) return {};
    std::shared_ptr<const DosDirectory> names = CachedNames(st);
    // Only a listing hands out aliases, and it keeps the names it read.
    if (!names && !alias && CaseVariants(key, kMostCaseVariants) <= kMostCaseVariants)
        return FindAnyCase(hostDirectory, key);
    int error = 0;
    if (!names) names = ReadDosDirectory(hostDirectory, error);
    if (!names) return {};
    long found = names->FindByKey(key);
    // Only an alias has a tilde; the other names need not be worked out for the rest.
    if (found < 0 && alias) found = names->FindByDosName(key);
    return found < 0 ? std::string() : std::string(names->HostName(static_cast<size_t>(found)));
}

std::string DosNameOfHostEntry(const std::string& hostDirectory, const std::string& hostName) {
    if (const std::optional<std::string> shortName = ShortDosName(hostName)) {
        if (FindHostName(hostDirectory, *shortName) == hostName) return *shortName;
    }
    int error = 0;
    const std::shared_ptr<const DosDirectory> names = ReadDosDirectory(hostDirectory, error);
    if (!names) return {};
    const long found = names->FindByHostName(hostName);
    return found < 0 ? std::string() : std::string(names->DosName(static_cast<size_t>(found)));
}

}  // namespace platform

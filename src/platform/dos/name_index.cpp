// How long a directory must rest before its index is kept, and what an index says of its
// entries: which 8.3 names are held by which host name, and the names aliases show.
#include "platform/dos/name_index.h"

#include <algorithm>

namespace platform {

namespace {

// A change made within the clock's tick may carry the same stamp; the file systems that
// stamp finely still take the time from a clock that moves a few milliseconds at a time.
constexpr int64_t kLeastSettleNanoseconds = 50'000'000;
// A stamp in whole seconds: a clock of one second, or FAT's two, and a little more.
constexpr int64_t kSettleSecondsNanoseconds = 2'100'000'000;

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

int64_t SettleNanoseconds(const timespec& modified) {
    if (modified.tv_nsec == 0) return kSettleSecondsNanoseconds;
    // The clock's tick is at least the power of ten the stamp is a multiple of.
    int64_t tick = 1;
    while (modified.tv_nsec % (tick * 10) == 0) tick *= 10;
    return std::max(kLeastSettleNanoseconds, 2 * tick);
}

int64_t UntilSettled(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SettleNanoseconds(st.st_mtim) - (Nanoseconds(now) - Nanoseconds(st.st_mtim));
}

const DoubledKey* NameIndex::DoubledOf(std::string_view key) const {
    if (doubled.empty()) return nullptr;
    const uint32_t f = Fingerprint(key);
    auto it = std::lower_bound(doubled.begin(), doubled.end(), DoubledKey{f, 0, 0});
    if (it == doubled.end() || it->key != f) return nullptr;
    const uint32_t check = SecondFingerprint(key);
    for (; it != doubled.end() && it->key == f; ++it)
        if (it->check == check) return &*it;
    return nullptr;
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

}  // namespace platform

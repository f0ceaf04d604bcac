// The 16 aliases found last, each with its file's age, shared by every lookup.
#include "platform/dos/alias_memory.h"

#include <fcntl.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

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

}  // namespace

std::optional<Age> AgeOf(int dirfd, const std::string& name) {
    struct statx sx {};
    if (statx(dirfd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME | STATX_INO,
              &sx) != 0) {
        return std::nullopt;
    }
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
    return Age{static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec, sx.stx_ino};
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

}  // namespace platform

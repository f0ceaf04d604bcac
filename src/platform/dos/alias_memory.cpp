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
    if (statx(dirfd, name.c_str(), AT_SYMLINK_NOFOLLOW,
              STATX_BTIME | STATX_CTIME | STATX_MTIME | STATX_INO, &sx) != 0) {
        return std::nullopt;
    }
    auto nanoseconds = [](const statx_timestamp& t) {
        return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    if ((sx.stx_mask & STATX_BTIME) != 0) return Age{nanoseconds(sx.stx_btime), sx.stx_ino};
    // Without a birth time, the earlier of the last change and the last status change: a
    // chmod, a rename or a new link moves the status change alone, and must not make the
    // file younger than one that came after it.
    return Age{std::min(nanoseconds(sx.stx_ctime), nanoseconds(sx.stx_mtime)), sx.stx_ino};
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

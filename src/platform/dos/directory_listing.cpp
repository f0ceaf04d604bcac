// A listing a page at a time: each page one reading of the directory that gathers the
// least DOS names after the last one shown, keeping only the page. With no index cached,
// the first reading both learns the directory and gathers twice a page.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/directory.h"
#include "platform/dos/directory_reading.h"
#include "platform/dos/host_io.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/name_index.h"
#include "platform/dos/names.h"

namespace platform {

namespace {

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
    // True when no name from `dosName` on can be wanted any more.
    bool WantsNoneFrom(std::string_view dosName) const {
        return count_ == 0 || (heap_.size() == count_ && dosName >= heap_.front().dosName);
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

// Whether an alias of the 8.3 name may come before it: only where the name has, at the
// place of an alias's '~' (after its first character or its third), a character as far on.
bool AliasMayComeFirst(std::string_view key) {
    const std::string_view base = key.substr(0, key.find('.'));
    for (const size_t at : {size_t{1}, size_t{3}}) {
        if (at < base.size() && static_cast<uint8_t>(base[at]) >= '~') return true;
    }
    return false;
}

// An entry as it is shown, with what is known of the directory.
void GatherShown(const Seen& seen, const NameIndex& index, const ListingFilter& wanted,
                 PageGatherer& page) {
    if (seen.fits) {
        // Most 8.3 names come after the page already gathered, and so do their aliases.
        if (page.WantsNoneFrom(seen.key) && (seen.upper || !AliasMayComeFirst(seen.key))) return;
        if (index.Holds(seen)) {
            if (page.Wants(seen.key) && wanted(seen.key, seen.host)) page.Add(seen.key, seen);
            return;
        }
    }
    const AliasStem stem = AliasStemOf(seen.host);
    if (!page.MayWant(stem.base.front())) return;
    const std::string shown = ShownAlias(index, seen.host, stem);
    if (page.Wants(shown) && wanted(shown, seen.host)) page.Add(shown, seen);
}

// An entry under the least name it could be shown under, before the directory is known:
// a long name under one of its aliases; an 8.3 name under its name, or one of its aliases
// when another host name alike but for case may hold that name (never one in upper case,
// which a lookup finds first).
void GatherLeast(const Seen& seen, const AliasForms* forms, const ListingFilter& wanted,
                 PageGatherer& page) {
    const std::string* least = nullptr;
    AliasForms own;
    if (!seen.fits && forms == nullptr) {
        // A long name read without its forms worked out (a reading of the listing's own
        // beside a reader ahead's).
        if (!page.MayWant(AliasStemOf(seen.host).base.front())) return;
        own = AliasFormsOf(seen.host);
        forms = &own;
    } else if (forms == nullptr) {
        if (page.WantsNoneFrom(seen.key) && (seen.upper || !AliasMayComeFirst(seen.key))) return;
        const bool nameWanted = wanted(seen.key, seen.host);
        if (nameWanted) least = &seen.key;
        if (seen.upper || (nameWanted && !AliasMayComeFirst(seen.key)) ||
            !page.MayWant(seen.key.front())) {
            if (least != nullptr && page.Wants(*least)) page.Add(*least, seen);
            return;
        }
        own = AliasFormsOf(seen.host);
        forms = &own;
    }
    for (const std::string& form : *forms) {
        if ((least == nullptr || form < *least) && wanted(form, seen.host)) least = &form;
    }
    if (least != nullptr && page.Wants(*least)) page.Add(*least, seen);
}

// The page from what a first reading gathered: each entry under the least name it could
// be shown under, the least `room` of them. An entry's name is never less than that, so
// the entries shown under names below the greatest gathered are all among them: the page
// is known when it holds `count` such names, or when nothing was left out.
bool PageFromGathered(PageGatherer& gathered, size_t room, const NameIndex& index,
                      const ListingFilter& wanted, size_t count, std::vector<ListedEntry>& page) {
    const bool complete = gathered.Gathered().size() < room;
    std::vector<ListedEntry> entries = gathered.Sorted();
    const std::string bound = complete || entries.empty() ? std::string() : entries.back().dosName;
    page.clear();
    Seen seen;
    for (ListedEntry& entry : entries) {
        See(entry.hostName, seen);
        if (!seen.fits || !index.Holds(seen))
            entry.dosName = ShownAlias(index, entry.hostName);
        else
            entry.dosName = seen.key;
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
    if (!index || !Describes(*index, st)) index = CachedIndexOf(st);
    if (!index) {
        // One reading both learns the directory and gathers twice a page, each name under
        // the least it can be shown under; most directories need no second reading. A
        // reader ahead at the directory has its reading finished here instead, and the
        // entries it had passed are read again once the index is known.
        const bool gather = after.empty();
        const size_t room = count > SIZE_MAX / 2 ? SIZE_MAX : 2 * count;
        PageGatherer gatherer(after, room);
        IndexVisit visit;
        if (gather) {
            visit.reading = [&](const Seen& seen, const AliasForms* forms) {
                GatherLeast(seen, forms, wanted, gatherer);
            };
            visit.known = [&](const Seen& seen, const NameIndex& known) {
                GatherShown(seen, known, wanted, gatherer);
            };
        }
        std::shared_ptr<const NameIndex> built = ReadIndex(dir.get(), st, visit, error);
        if (!built) return false;
        index = built;
        if (gather && PageFromGathered(gatherer, room, *built, wanted, count, page)) return true;
    }
    PageGatherer gatherer(after, count);
    const NameIndex& known = *index;
    if (!ForEachEntry(
            dir.get(), [&](const Seen& seen) { GatherShown(seen, known, wanted, gatherer); },
            error)) {
        return false;
    }
    page = gatherer.Sorted();
    return true;
}

}  // namespace platform

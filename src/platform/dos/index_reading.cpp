// A directory's index built in one reading (or, for a very large one, in one reading for
// each part of the fingerprint space), a step at a time. Names alike but for case are
// found in the same reading: a filter of the names seen so far picks out the few that may
// come twice, which are looked into once the reading has counted each name's fingerprint.
#include "platform/dos/index_reading.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/dos/directory.h"

namespace platform {

namespace {

// At most this many are held while a directory is read (some 4 to 12 bytes an entry): a
// directory with more is read once for each part of them, so that any is read in that room.
constexpr size_t kMostReadingBytes = size_t{16} << 20;
size_t gMostReadingBytes = kMostReadingBytes;

constexpr uint32_t kMostParts = 1u << 20;
constexpr size_t kDirectoryBytesPerEntry = 32;
// 4 bytes for an 8.3 name, 12 for a long one; a part too many is found as it fills.
constexpr size_t kReadingBytesPerEntry = 8;
// The filter of names seen, at most, for each 8.3 name.
constexpr size_t kFilterBytesPerKey = 2;

uint64_t KeyOfFilter(uint32_t fingerprint, std::string_view key) {
    return uint64_t{fingerprint} << 32 | SecondFingerprint(key);
}

}  // namespace

void SetMostReadingBytes(size_t bytes) {
    gMostReadingBytes = bytes == 0 ? kMostReadingBytes : bytes;
}

IndexReading::IndexReading(int dirfd, const struct stat& st)
    : dir_(openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), st_(st) {
    if (dir_.get() < 0) {
        error_ = errno;
        phase_ = Phase::Done;
        return;
    }
    parts_ = static_cast<uint32_t>(1 + static_cast<size_t>(st.st_size) / kDirectoryBytesPerEntry *
                                           kReadingBytesPerEntry / kMostReadingBytes);
    StartRound();
}

void IndexReading::StartRound() {
    part_ = 0;
    phase_ = Phase::Reading;
    index_ = std::make_shared<NameIndex>();
    index_->device = st_.st_dev;
    index_->inode = st_.st_ino;
    index_->modified = st_.st_mtim;
    if (!secondRound_) {
        doubled_.clear();
        aliased_.clear();
    }
    laterClaims_.clear();
    earlierClaims_ = false;
}

void IndexReading::StartPart() {
    keys_ = Fingerprints();
    claims0_ = Fingerprints();
    claims12_ = Fingerprints();
    candidates_.clear();
    candidates_.shrink_to_fit();
    candidateBytes_ = 0;
    full_ = false;
    // Each as large as a reading may hold, and a little more, for the last value.
    const size_t room = gMostReadingBytes / sizeof(uint32_t) + kAliasForms;
    keys_.Reserve(room);
    claims0_.Reserve(room);
    claims12_.Reserve(room);
    seenKeys_.reset();
    if (!secondRound_) {
        seenKeys_.emplace(static_cast<size_t>(st_.st_size) / kDirectoryBytesPerEntry / parts_);
    }
    // What the names given twice claim in this part, found in an earlier one or, on a
    // second round, in the first.
    if (secondRound_) {
        for (const std::string& host : aliased_) ClaimForms(AliasFormsOf(host), false);
    } else {
        for (const auto& [fingerprint, form0] : laterClaims_)
            if (fingerprint % parts_ == part_) (form0 ? claims0_ : claims12_).Add(fingerprint);
    }
    pass_ = std::make_unique<EntryReader>(dir_.get());
}

bool IndexReading::RoomLeft() {
    const size_t bytes = (keys_.size() + claims0_.size() + claims12_.size()) * sizeof(uint32_t) +
                         keys_.size() * kFilterBytesPerKey + candidateBytes_;
    // Past a million parts, a part takes what it holds.
    if (bytes > gMostReadingBytes && parts_ < kMostParts) full_ = true;
    return !full_;
}

void IndexReading::Claim(uint32_t fingerprint, bool form0, bool now) {
    const uint32_t part = fingerprint % parts_;
    if (part == part_ && now) {
        (form0 ? claims0_ : claims12_).Add(fingerprint);
    } else if (part > part_ || (part == part_ && !now)) {
        laterClaims_.emplace_back(fingerprint, form0);
    } else {
        earlierClaims_ = true;
    }
}

void IndexReading::ClaimForms(const AliasForms& forms, bool now) {
    if (!now) {
        // At the start of a part: only its own claims are taken in.
        for (int form = 0; form < kAliasForms; ++form) {
            const uint32_t f = Fingerprint(forms[static_cast<size_t>(form)]);
            if (f % parts_ == part_) (form == 0 ? claims0_ : claims12_).Add(f);
        }
        return;
    }
    for (int form = 0; form < kAliasForms; ++form)
        Claim(Fingerprint(forms[static_cast<size_t>(form)]), form == 0, true);
}

void IndexReading::Entry(const Seen& seen, const IndexVisit& visit) {
    bool visiting = firstPass_ && visit.reading;
    if (firstPass_ && skipVisits_ > 0) {
        --skipVisits_;
        visiting = false;
    }
    if (!seen.fits) {
        const AliasForms forms = AliasFormsOf(seen.host);
        if (visiting) visit.reading(seen, &forms);
        if (!RoomLeft()) return;
        if (const uint32_t f = Fingerprint(forms[0]); f % parts_ == part_) claims0_.Add(f);
        for (int form = 1; form < kAliasForms; ++form) {
            const uint32_t f = Fingerprint(forms[static_cast<size_t>(form)]);
            if (f % parts_ == part_) claims12_.Add(f);
        }
        return;
    }
    if (visiting) visit.reading(seen, nullptr);
    const uint32_t f = Fingerprint(seen.key);
    if (f % parts_ != part_ || !RoomLeft()) return;
    keys_.Add(f);
    if (seenKeys_ && seenKeys_->Add(KeyOfFilter(f, seen.key))) {
        candidates_.emplace_back(seen.host);
        candidateBytes_ += sizeof(std::string) + seen.host.size() + 1;
    }
}

bool IndexReading::ResolveDoubles(const std::atomic<bool>* interrupt) {
    if (candidates_.empty()) return true;
    // The candidates by name: every host name of a name given twice is among them but the
    // first one read, which a name's fingerprint counted more often than its candidates
    // tells of, and which is then looked for on the disk, the likely spellings first.
    std::map<std::string, std::vector<std::string>> byName;
    Seen seen;
    for (const std::string& host : candidates_) {
        See(host, seen);
        byName[seen.key].push_back(host);
    }
    std::unordered_map<uint32_t, size_t> unaccounted;
    for (const auto& [name, hosts] : byName) {
        const uint32_t f = Fingerprint(name);
        auto [it, added] = unaccounted.try_emplace(f, keys_.Count(f));
        it->second -= std::min(it->second, hosts.size());
    }
    std::vector<DoubledKey> doubled;
    std::vector<std::string> aliased;
    for (auto& named : byName) {
        const std::string& name = named.first;
        std::vector<std::string>& hosts = named.second;
        if (interrupt != nullptr && interrupt->load(std::memory_order_relaxed)) return false;
        const uint32_t f = Fingerprint(name);
        size_t& left = unaccounted[f];
        auto unknown = [&](const std::string& host) {
            return std::find(hosts.begin(), hosts.end(), host) == hosts.end() &&
                   ExistsAt(dir_.get(), host);
        };
        if (left > 0) {
            std::string found;
            for (int which = 0; which < kLikelySpellings && found.empty(); ++which) {
                if (std::string host = LikelySpelling(name, which); unknown(host)) found = host;
            }
            if (found.empty()) found = EachSpelling(name, unknown);
            if (!found.empty()) {
                hosts.push_back(found);
                --left;
            }
        }
        // One host name alone shares its fingerprint with another name by chance.
        if (hosts.size() < 2) continue;
        std::string holder;
        for (int which = 0; which < 2 && holder.empty(); ++which) {
            std::string host = LikelySpelling(name, which);
            if (std::find(hosts.begin(), hosts.end(), host) != hosts.end()) holder = host;
        }
        if (holder.empty()) holder = *std::min_element(hosts.begin(), hosts.end());
        doubled.push_back({f, SecondFingerprint(name), SecondFingerprint(holder)});
        for (std::string& host : hosts)
            if (host != holder) aliased.push_back(std::move(host));
    }
    for (const std::string& host : aliased) ClaimForms(AliasFormsOf(host), true);
    doubled_.insert(doubled_.end(), doubled.begin(), doubled.end());
    aliased_.insert(aliased_.end(), std::make_move_iterator(aliased.begin()),
                    std::make_move_iterator(aliased.end()));
    candidates_.clear();
    candidates_.shrink_to_fit();
    return true;
}

void IndexReading::MergePart(Fingerprints& taken0, Fingerprints& taken1) {
    keys_.Unique();
    NameIndex& index = *index_;
    if (parts_ == 1) {
        index.taken[0] = std::move(taken0);
        index.taken[1] = std::move(taken1);
    } else {
        index.taken[0].Append(taken0);
        index.taken[1].Append(taken1);
    }
    if (index.keysKnown && index.keys.Bytes() + keys_.Bytes() <= kMostCachedBytes) {
        if (index.keys.empty()) {
            index.keys = std::move(keys_);
        } else {
            index.keys.Append(keys_);
        }
    } else {
        index.keysKnown = false;
        index.keys = Fingerprints();
    }
    keys_ = Fingerprints();
    claims0_ = Fingerprints();
    claims12_ = Fingerprints();
}

bool IndexReading::Step(const IndexVisit& visit, const std::atomic<bool>* interrupt) {
    switch (phase_) {
        case Phase::Reading: {
            if (!pass_) StartPart();
            if (firstPass_ && visit.reading && visitedFrom_ == SIZE_MAX) visitedFrom_ = passed_;
            size_t count = 0;
            const bool more = pass_->Next([&](const Seen& seen) { Entry(seen, visit); }, &count);
            if (firstPass_) passed_ += count;
            if (more) return true;
            if (pass_->error() != 0) {
                error_ = pass_->error();
                pass_.reset();
                index_.reset();
                phase_ = Phase::Done;
                return false;
            }
            pass_.reset();
            firstPass_ = false;
            if (full_) {
                parts_ *= 2;
                secondRound_ = false;
                StartRound();
                return true;
            }
            phase_ = Phase::SortingKeys;
            return true;
        }
        case Phase::SortingKeys:
            if (keys_.Sort(interrupt)) phase_ = Phase::Doubles;
            return true;
        case Phase::Doubles:
            if (ResolveDoubles(interrupt)) phase_ = Phase::SortingClaims;
            return true;
        case Phase::SortingClaims:
            if (claims0_.Sort(interrupt) && claims12_.Sort(interrupt)) phase_ = Phase::Merging;
            return true;
        case Phase::Merging: {
            Fingerprints taken0;
            Fingerprints taken1;
            if (!Taken(claims0_, keys_, taken0, interrupt) ||
                !Taken(claims12_, keys_, taken1, interrupt)) {
                return true;
            }
            MergePart(taken0, taken1);
            if (++part_ < parts_) {
                phase_ = Phase::Reading;
            } else if (earlierClaims_ && !secondRound_) {
                // Names given twice claim aliases in parts read before they were found.
                secondRound_ = true;
                StartRound();
            } else {
                phase_ = Phase::Completing;
            }
            return true;
        }
        case Phase::Completing: {
            if (parts_ > 1) {
                NameIndex& index = *index_;
                if (!index.keys.Sort(interrupt) || !index.taken[0].Sort(interrupt) ||
                    !index.taken[1].Sort(interrupt)) {
                    return true;
                }
            }
            std::sort(doubled_.begin(), doubled_.end());
            index_->doubled = doubled_;
            phase_ = Phase::Done;
            return false;
        }
        case Phase::Done:
            return false;
    }
    return false;
}

std::shared_ptr<NameIndex> IndexReading::Index(int& error) const {
    if (phase_ != Phase::Done || !index_) {
        error = error_ != 0 ? error_ : EIO;
        return nullptr;
    }
    return index_;
}

size_t IndexReading::EntriesNotVisited() const {
    return std::min(visitedFrom_, passed_);
}

std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, const IndexVisit& visit,
                                      int& error) {
    IndexReading reading(dirfd, st);
    while (reading.Step(visit)) {
    }
    return reading.Index(error);
}

}  // namespace platform

// A reading that works a directory's index out a step at a time: a batch of entries, or a
// sort, or the names given twice looked into. A reader ahead and a screen that needs the
// index share one this way: whoever holds the reading takes its next step, and a step
// whose interrupt is set ends early, to be taken again by the next holder. For the
// directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/directory_reading.h"
#include "platform/dos/host_io.h"
#include "platform/dos/name_fingerprints.h"
#include "platform/dos/name_index.h"

namespace platform {

class IndexReading {
  public:
    // A reading of the directory (open at `dirfd`) as `st` describes it.
    IndexReading(int dirfd, const struct stat& st);

    // Takes the next step, handing each entry read on the first reading through to
    // `visit.reading`; false once the index is complete or the directory could not be
    // read.
    bool Step(const IndexVisit& visit, const std::atomic<bool>* interrupt = nullptr);
    // After the last step: the index, or null with the host error number.
    std::shared_ptr<NameIndex> Index(int& error) const;
    // How many entries the first reading through handed to no visit: the first ones of
    // the directory, as a reading gives them, which a reader ahead passed alone.
    size_t EntriesNotVisited() const;
    // How many entries the first reading through has read so far (all of them once it is
    // over).
    size_t EntriesRead() const { return passed_; }
    // The next `entries` of the first reading through are handed to no visit: the caller
    // has seen them already, in a reading of its own.
    void SkipVisits(size_t entries) { skipVisits_ = entries; }
    const struct stat& Stat() const { return st_; }
    int Directory() const { return dir_.get(); }

  private:
    enum class Phase { Reading, SortingKeys, Doubles, SortingClaims, Merging, Completing, Done };

    void StartRound();
    void StartPart();
    void Entry(const Seen& seen, const IndexVisit& visit);
    bool RoomLeft();
    // A claim of an alias form: into the part being read, kept for a later part, or, for
    // a part already read, left to a second round.
    void Claim(uint32_t fingerprint, bool form0, bool now);
    void ClaimForms(const AliasForms& forms, bool now);
    bool ResolveDoubles(const std::atomic<bool>* interrupt);
    void MergePart(Fingerprints& taken0, Fingerprints& taken1);

    Descriptor dir_;
    struct stat st_ {};
    uint32_t parts_ = 1;
    uint32_t part_ = 0;
    Phase phase_ = Phase::Reading;
    std::unique_ptr<EntryReader> pass_;
    bool firstPass_ = true;
    size_t passed_ = 0;              // entries the first reading through has read
    size_t visitedFrom_ = SIZE_MAX;  // how many it had read when a visit came
    size_t skipVisits_ = 0;          // entries still to be handed to no visit
    bool secondRound_ = false;       // the names given twice known from the first round
    int error_ = 0;

    // The part being read: its 8.3 names, the alias forms claimed, the names that may be
    // given twice (those a filter of the names before says it may have seen).
    Fingerprints keys_;
    Fingerprints claims0_;
    Fingerprints claims12_;
    std::optional<SeenBefore> seenKeys_;
    std::vector<std::string> candidates_;
    size_t candidateBytes_ = 0;
    bool full_ = false;

    // The names given twice, and of their host names those that need an alias.
    std::vector<DoubledKey> doubled_;
    std::vector<std::string> aliased_;
    std::vector<std::pair<uint32_t, bool>> laterClaims_;  // fingerprint, whether form 0
    bool earlierClaims_ = false;

    std::shared_ptr<NameIndex> index_;
};

// The directory's index from a reading of its own, each entry handed to `visit`. Null
// with the host error number when the directory cannot be read.
std::shared_ptr<NameIndex> BuildIndex(int dirfd, const struct stat& st, const IndexVisit& visit,
                                      int& error);

}  // namespace platform

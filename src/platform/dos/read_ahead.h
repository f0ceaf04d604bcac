// The readings the readers ahead are at, for a screen that cannot wait for them. For the
// directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <memory>

#include "platform/dos/index_reading.h"

namespace platform {

struct SharedReading;

// The reading of the directory as `st` describes it that a reader ahead is at, claimed by
// a screen: the reader ahead ends between two of its steps (a sort sees the claim and ends
// early), and the screen finishes the reading.
class ReadingAheadClaim {
  public:
    explicit ReadingAheadClaim(const struct stat& st);
    ~ReadingAheadClaim();
    ReadingAheadClaim(const ReadingAheadClaim&) = delete;
    ReadingAheadClaim& operator=(const ReadingAheadClaim&) = delete;

    // Whether a reader ahead was at the directory.
    bool Found() const { return shared_ != nullptr; }
    // The reading, when the reader ahead is between two steps (true); null in `reading`
    // when it finished meanwhile (what it read is cached) or gave up. False, and nothing
    // taken, while it is in a step (waited for up to `wait`).
    bool TryTake(std::unique_ptr<IndexReading>& reading,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // The same, waiting for the step to end.
    void Take(std::unique_ptr<IndexReading>& reading);
    // How many entries its first reading through had read at its last step's end.
    size_t EntriesRead() const;

  private:
    std::shared_ptr<SharedReading> shared_;
};

}  // namespace platform

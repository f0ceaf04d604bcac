// The readings the readers ahead are at, for a screen that cannot wait for them. For the
// directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <memory>

#include "platform/dos/index_reading.h"

namespace platform {

// The reading of the directory as `st` describes it that a reader ahead is at, taken over
// between two of its steps: the reader ahead ends, and the caller finishes the reading.
// Null when no reader ahead is at it (or it has just finished, and cached what it read).
std::unique_ptr<IndexReading> TakeOverReadingAhead(const struct stat& st);

}  // namespace platform

// The host paths a run keeps only for a while (the launch batch, DOSBox's directory, a
// file being written whole), noted before they are made, so that
// the handlers of the signals that end the run can remove what their owners could not.
#pragma once

#include <string>

namespace platform {

// Notes a host file or directory before it is made, and forgets it once its owner has
// removed it (or put it in its lasting place). Any number may be noted at once; a path
// noted twice is forgotten in one go. Both hold the ending signals back while they work.
void NoteTemporaryPath(const std::string& hostPath);
void ForgetTemporaryPath(const std::string& hostPath);

// Removes every path still noted, the newest first, so that a directory's files go before
// the directory. Async-signal-safe: for the handlers of the signals that end the run.
void RemoveTemporaryPaths();

}  // namespace platform

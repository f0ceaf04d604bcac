// Files a run keeps only for a while: the launch batch while its game runs, DOSBox's
// directory for one program. Each owner removes its own; when a signal ends the run first,
// its handler removes them, so that none outlives the run, whatever ends it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Notes a host file or directory before it is made, and forgets it once its owner has
// removed it. At most a few are noted at once; the handler removes the newest first, so
// a directory's files go before the directory.
void NoteTemporaryPath(const std::string& hostPath);
void ForgetTemporaryPath(const std::string& hostPath);

// mkdtemp(3) of `pattern` ("/tmp/warpdeck-dosbox-XXXXXX"), the directory noted as it is
// made, so that no signal can come in between. Its path, or "" with errno set.
std::string MakeTemporaryDirectory(std::string pattern);

// The same for a file named by its DOS path (the launch's PARMS.BAT). A name that cannot
// be resolved is not noted.
void NoteTemporaryFile(std::string_view dosPath);
void ForgetTemporaryFile(std::string_view dosPath);

// Removes every path still noted. Async-signal-safe: for the handlers of the signals that
// end the run.
void RemoveTemporaryPaths();

}  // namespace platform

// Files a run keeps only for a while: the launch batch while its game runs, DOSBox's
// directory for one program, the host copies of a program's response files. Each owner removes its
// own; when a signal ends the run first, its handler removes them, so that none outlives the run,
// whatever ends it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Notes a host file or directory before it is made, and forgets it once its owner has
// removed it. At most a few are noted at once; the handler removes the newest first, so
// a directory's files go before the directory.
void NoteTemporaryPath(const std::string& hostPath);
void ForgetTemporaryPath(const std::string& hostPath);

// The mkdtemp pattern of a run's own directory, "/tmp/warpdeck-dosbox-XXXXXX" for the prefix
// "warpdeck-dosbox": in TMPDIR when that is an absolute path that can stand in double
// quotes on one line (DOSBox's command line quotes it, and DOSBox starts in the program's
// directory, where a relative one would name another place), else in /tmp.
std::string TemporaryDirectoryPattern(std::string_view prefix);

// A directory of one run's own (mode 0700) made from that pattern, noted as it is made so
// that no signal can come in between. It and the entries named through it are removed
// when it goes (an exception passing included), by the signal handlers when a signal ends
// the run first.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(std::string_view prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // False, with errno set, when it could not be made.
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The path of an entry to be made in it, noted before it is made.
    std::string Entry(std::string_view name);

  private:
    std::string path_;
    std::vector<std::string> entries_;
};

// The same for a file named by its DOS path (the launch's PARMS.BAT). A name that cannot
// be resolved is not noted.
void NoteTemporaryFile(std::string_view dosPath);
void ForgetTemporaryFile(std::string_view dosPath);

// Removes every path still noted. Async-signal-safe: for the handlers of the signals that
// end the run.
void RemoveTemporaryPaths();

}  // namespace platform

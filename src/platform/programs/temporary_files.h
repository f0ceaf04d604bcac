// Files a run keeps only for a while: the launch batch while its game runs, DOSBox's
// directory for one program (with the copies of its response files). Each owner
// removes its own; when a signal ends the run first, its handler removes them, so that
// none outlives the run, whatever ends it. A run's directories are locked while it lives,
// so that what a run killed outright left is found and removed by the next start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_io.h"
#include "platform/dos/temporary_paths.h"

namespace platform {

// The directory a run's own directories are made in: TMPDIR when that is an absolute path
// that can stand in double quotes on one line (DOSBox's command line quotes it, and DOSBox
// starts in the program's directory, where a relative one would name another place), else
// /tmp.
std::string TemporaryDirectoryRoot();

// The mkdtemp pattern of a directory in that directory, "/tmp/warpdeck-dosbox-XXXXXX" for
// the prefix "warpdeck-dosbox".
std::string TemporaryDirectoryPattern(std::string_view prefix);

// A directory of one run's own (mode 0700) made from that pattern with the run's process
// id after the prefix ("warpdeck-dosbox-4242-XXXXXX"), noted as it is made so that no
// signal can come in between, and locked (flock) for as long as it is there. It and
// the entries named through it are removed when it goes (an exception passing included),
// by the signal handlers when a signal ends the run first.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(std::string_view prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // False when it could not be made; `WhyNotMade` says so as a line of the screen
    // (CP437), naming the directory it was to be made in.
    bool made() const { return !path_.empty(); }
    std::string WhyNotMade() const;
    const std::string& path() const { return path_; }
    // The path of an entry to be made in it, noted before it is made.
    std::string Entry(std::string_view name);

  private:
    std::string path_;
    std::vector<std::string> entries_;
    Descriptor lock_;  // the directory itself, locked while this run has it
    int error_ = 0;    // why it could not be made
};

// Removes the run directories (and their files) that earlier runs left in the temporary
// directory, killed before they could: only this user's, only those named as above, and
// only those of runs that are dead (no process of the id in the name, or none that holds
// the directory locked).
void RemoveStaleTemporaryDirectories();

// The same as NoteTemporaryPath for a file named by its DOS path (the launch's PARMS.BAT).
// A name that cannot be resolved is not noted.
void NoteTemporaryFile(std::string_view dosPath);
void ForgetTemporaryFile(std::string_view dosPath);

}  // namespace platform

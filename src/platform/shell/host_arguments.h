// A host program's arguments from a DOS command tail: the words that name files given as
// the names on disk, and response files (@NAME) handed on as copies that name them so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/programs/temporary_files.h"

namespace platform {

// The host file a DOS name stands for, when it is a regular file: how a program, a batch
// file and a file named in an argument are looked up.
std::optional<std::string> FindRegularFile(const std::string& dosName);

// The arguments a host program is given for its command tail: the tail split at runs of
// blanks (a double-quoted part is one argument), each word that names a file through the
// DOS lookup (also after a leading '@') replaced by that file's name on disk, relative
// when it lies in or below the current directory; options and other words as typed.
std::vector<std::string> HostArguments(std::string_view tail);

// A response file (`@NAME`) as a host program must read it, for a copy handed on in its
// place: each word of a line that names a file given as HostArguments gives it, every
// other line and word as it stands; line ends kept. A word of a changed line is quoted
// when a source port would otherwise not read it as one argument (it is empty or holds
// white space); a file's name on disk that no line can hold as one argument (a line
// feed, or a double quote in a name that needs quotes) stays as typed. None when no
// word changes, or the file is no response file (unreadable, or over 64 KiB), so that
// the file is handed on itself.
std::optional<std::string> ResponseFileForHost(const std::string& hostPath);

// Response files as a host program reads them: copies in a private directory of their own
// for as long as the program runs, removed when it has ended.
class HostResponseFiles {
  public:
    // The path of a copy of the file holding `text`, named as the file is (a second of the
    // same name is numbered); nothing, or why the copy cannot be made (a line of the screen).
    std::optional<std::string> Add(const std::string& original, const std::string& text,
                                   std::string& copy);

  private:
    std::optional<TemporaryDirectory> directory_;  // made for the first copy
    std::vector<std::string> names_;
};

// The arguments for a host program's tail as HostArguments gives them, except that a
// response file that names files is handed on as a copy in `copies` (ResponseFileForHost).
// Nothing, or why a copy cannot be made (a line of the screen).
std::optional<std::string> HostProgramArguments(std::string_view tail, HostResponseFiles& copies,
                                                std::vector<std::string>& arguments);

}  // namespace platform

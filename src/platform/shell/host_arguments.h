// A host program's arguments from a DOS command tail: the words that name files given as
// the names on disk, and response files (@NAME) read in their place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host file a DOS name stands for, when it is a regular file: how a program, a batch
// file and a file named in an argument are looked up.
std::optional<std::string> FindRegularFile(const std::string& dosName);

// What a host program is given for one word: a word that names a file through the DOS
// lookup as that file's name on disk, relative when it lies in or below the current
// directory (and after "./" when that name would begin with '-' or '@', so that it never
// reads as an option or a response file); an option and any other word as typed.
std::string HostArgument(const std::string& word);

// The tail split at runs of blanks (a double-quoted part is one word), each word as
// HostArgument gives it.
std::vector<std::string> HostArguments(std::string_view tail);

// The arguments a host program is given for its command tail: each word as HostArgument
// gives it, except that a response file (`@NAME`, NAME a file) is read here and its words
// (ResponseFileWords) stand in its place, each given the same way, a response file among
// them read in turn; an option that follows `@NAME` replaces the file's copy of it
// (WithoutRepeatedOptions). So every engine gets each name as one argument and each
// option once, whatever its own reader would make of the file. Nothing, or why the
// program cannot be given its arguments (a line of the screen): a response file that
// cannot be read, is larger than kMostResponseFileBytes, holds a word no argument can
// carry, or reads itself.
std::optional<std::string> HostProgramArguments(std::string_view tail,
                                                std::vector<std::string>& arguments);

}  // namespace platform

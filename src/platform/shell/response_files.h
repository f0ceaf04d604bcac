// Response files (`@NAME`): their words as the games read them, and the one value for each
// option that a command line gives both in a response file and after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A response file longer than this is no list of parameters.
inline constexpr size_t kMostResponseFileBytes = 64 * 1024;

// The words of a response file as the source ports that read quotes take them: split at
// white space (blank, tab, CR, LF, VT, FF); a word that begins with a double quote runs to
// the next one on its line and loses both; a quote anywhere else is a character like any
// other, and so is a backslash. The text ends at a Ctrl+Z, as a DOS text file does. None
// when a word cannot be read as one argument: a quote left open at its line's end (`why`
// says which line) or a NUL byte.
std::optional<std::vector<std::string>> ResponseFileWords(std::string_view text, std::string& why);

// The words of a response file as the DOS games read it: split at every byte up to the
// blank and every one past 'z'; quotes are characters like any other.
std::vector<std::string> DosResponseFileWords(std::string_view text);

// Where the first word of a command tail that begins with '@' stands in it (the one
// response file the DOS games read), as an offset and a length; words split as
// SplitAtBlanks splits them, a quoted part within its word.
struct WordPlace {
    size_t offset;
    size_t length;
};
std::optional<WordPlace> FirstResponseWord(std::string_view tail);

// True for a word that is an option: '-' and a letter ("-SKILL"); "-1" is a value.
bool IsOption(std::string_view word);

// The words of a response file without the options that the command line gives again after
// it, each with its values (the words up to the next option or response file): the engines
// disagree on which of two copies counts, so each is given one. A demo option (-PLAYDEMO,
// -TIMEDEMO, -RECORD) replaces every demo option, and a demo played back also the warp,
// as the demo decides its map.
std::vector<std::string> WithoutRepeatedOptions(const std::vector<std::string>& fileWords,
                                                const std::vector<std::string>& after);

}  // namespace platform

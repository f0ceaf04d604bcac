// The small text rules of DOS names and command lines, written once: upper-casing (ASCII
// only, as the DOS file system folds names), blanks, drive prefixes, paths with a mask.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Letters a to z turned to A to Z; every other byte as it is.
char UpperChar(char c);
std::string UpperCase(std::string_view text);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

bool IsLetter(char c);
// A blank or a tab: what separates words on a command line.
bool IsBlank(char c);
// '\' or '/', both separators in a DOS path.
bool IsPathSeparator(char c);
// "C:..." : the path begins with a drive letter and its colon.
bool HasDriveLetter(std::string_view path);
// Exactly "C:" and nothing after it.
bool IsDriveSpec(std::string_view text);
bool HasWildcard(std::string_view text);

std::string_view TrimLeft(std::string_view text);
std::string_view Trim(std::string_view text);
// The words of a command line, split at runs of blanks, as later DOS shells split them: a
// part in double quotes keeps its blanks and loses its quotes ("C:\DOOM2 BACKUP" is one
// word). A line without quotes is split exactly as typed.
std::vector<std::string> SplitAtBlanks(std::string_view text);
// True when a path on a command line must stand in double quotes to stay one word: it holds
// a blank, a tab, or a character that DOS shells take for a separator or a redirection.
bool NeedsQuotes(std::string_view path);
// The path as a command line of the shell takes it: in double quotes when it needs them.
std::string QuotedIfNeeded(std::string_view path);

// A reason as a message begins it: "path not found" gives "Path not found".
std::string Capitalized(std::string text);

// "C:\GAMES\DOOM\*.WAD" as a directory and a mask. The directory keeps its drive and its
// last separator, so "C:\*.WAD" and "C:*.WAD" stay what they were; it is "" for a bare mask.
struct DirectoryAndMask {
    std::string directory;
    std::string mask;
};
DirectoryAndMask SplitDirectoryAndMask(std::string_view path);
// A DOS directory followed by a name: "C:\GAMES" and "PARMS.BAT" give "C:\GAMES\PARMS.BAT".
std::string JoinDosPath(std::string_view directory, std::string_view name);

// A byte count as DOS shows it: 1234567 is "1,234,567".
std::string WithThousands(long long value);
std::string PadRight(std::string text, size_t width);
std::string PadLeft(const std::string& text, size_t width);

}  // namespace platform

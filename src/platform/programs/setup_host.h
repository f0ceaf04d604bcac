// The host side of `warpdeck --setup`: where the source ports look for IWADs and what a WAD
// holds, the source-port wrapper and the engine it would run, and the games' directories
// in Warpdeck's data directory with their links.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/wad.h"

namespace platform {

// The directory the command runs in, as it started: relative entries of DOOMWADDIR and
// DOOMWADPATH are taken from there. "" when it cannot be known (it was removed).
std::string CommandDirectory();

// A place where the engines look for IWADs, in the order they look there: a directory, or
// a file entry (a path whose last part names an IWAD, which counts for that name only).
struct IwadPlace {
    std::string path;  // absolute
    bool file = false;
};

// $DOOMWADDIR (a directory or a file), each entry of $DOOMWADPATH (directories and files),
// $XDG_DATA_HOME/games/doom (~/.local/share/games/doom), then games/doom in each of
// $XDG_DATA_DIRS (/usr/local/share and /usr/share when it is unset). Relative entries of
// the first two are taken from `commandDirectory`, or, when that is "", left out with a
// line each in `skipped`; the XDG rules ignore relative directories.
std::vector<IwadPlace> IwadPlaces(const std::string& commandDirectory,
                                  std::vector<std::string>& skipped);

// Every file named `name` in those places, found as the engines find it (in any case), in
// their order; each once.
std::vector<std::string> IwadCandidates(const std::vector<IwadPlace>& places,
                                        std::string_view name);

// No IWAD holds more lumps than this; a directory that claims more is refused unread, as
// the engines run out of memory or crash on it.
inline constexpr uint32_t kMostIwadLumps = 65536;

// How a lump a game needs stands in a WAD's directory (its last entry of the name, as
// the engines take it): a map is an empty marker lump, its parts after it.
enum class LumpState { Missing, Present, Empty, PastEnd };

// What one reading of a WAD's header and directory shows: why no engine could start on it
// (printable, "" when nothing is wrong with the file itself), what its header says it is,
// and how each lump asked for stands. Only the header and the directory are read, with
// every count and offset checked against the file's size.
struct WadCheck {
    std::string refusal;
    WadKind kind = WadKind::Iwad;
    std::vector<LumpState> lumps;  // one for each name asked
};
WadCheck CheckWad(const std::string& path, std::span<const std::string_view> names);

// The source-port wrapper, warpdeck-source-port: the one beside the running program (a
// build tree has a link to the checkout's there), else the first on PATH; "" when none.
std::string FindSourcePortWrapper();

// True when a link target names the wrapper: a file called warpdeck-source-port, or the
// checkout's source-port.
bool NamesSourcePortWrapper(std::string_view target);

// The engine the wrapper runs for `game` ("DOOM2") on the IWAD at `iwad`, as its --engine
// says, asked in the game's directory `directory` when it is there (so the engine chosen
// in its PLAYWITH.TXT counts): the engine's path when one is installed that can play it,
// otherwise the reason there is none and what to install.
struct EngineAnswer {
    bool found = false;
    std::string text;
};
EngineAnswer WrapperEngine(const std::string& wrapper, std::string_view game,
                           const std::string& iwad, const std::string& directory);
// What the wrapper's answer says: an engine when the answer, its line end dropped, is the
// path of an executable file, whole; otherwise the answer (printable) is the reason.
EngineAnswer EngineAnswerOf(const std::string& wrapper, std::string answer);

// A game's directory in the data directory, and where DOS sees it.
struct DataGameDirectory {
    std::string host;       // the directory (an existing one in any case, else `name`)
    char drive = 0;         // its drive: the data drive unless a variable maps that away;
                            // 0 when it lies on no drive
    std::string directory;  // below the drive's root, ending in "\": "DOOM2\"
};
DataGameDirectory FindDataGameDirectory(std::string_view name);

// What stands in `directory` under a DOS name, found in any case.
struct Standing {
    enum class Kind {
        Nothing,
        Link,   // a link, whether or not it leads anywhere
        File,   // a regular file that is no link
        Other,  // a directory or another kind of entry
    } kind = Kind::Nothing;
    std::string host;    // its path when there is one
    std::string target;  // a link's text, as it was made
    bool leads = false;  // a link that leads to a regular file
};
Standing WhatStands(const std::string& directory, std::string_view dosName);

// Makes the game's directory (mode 0700) when it is missing; the reason when it cannot.
std::optional<std::string> MakeGameDirectory(const std::string& directory);

// Makes `name` in `directory` a link to `target`: a link there under that name in any
// case is replaced in one rename, so a game started meanwhile finds one or the other; one
// that points there already is left as it is. The reason when it cannot.
std::optional<std::string> PutLink(const std::string& directory, std::string_view name,
                                   const std::string& target);

// Removes the link at `path` (only a link); the reason when it cannot.
std::optional<std::string> RemoveLink(const std::string& path);

// Moves the regular files (no links) directly in `directory` whose names end in one of
// `extensions` (".dsg", in any case) into its folder `folder` (made when missing), never
// over a file there: the number moved, and the names that stayed because one of theirs
// was there already or the move failed.
struct FilesMoved {
    int moved = 0;
    std::vector<std::string> stayed;  // printable
};
FilesMoved MoveIntoFolder(const std::string& directory, std::string_view folder,
                          std::span<const std::string_view> extensions);

}  // namespace platform

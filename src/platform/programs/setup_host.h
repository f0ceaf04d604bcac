// The host side of `warpdeck --setup`: where the source ports look for IWADs and what an
// IWAD holds, the source-port wrapper and the engine it would run, and the games'
// directories in Warpdeck's data directory with their links.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The directories where the source ports look for IWADs, in the order they look there:
// $DOOMWADDIR, each directory of $DOOMWADPATH, $XDG_DATA_HOME/games/doom
// (~/.local/share/games/doom), then games/doom in each of $XDG_DATA_DIRS
// (/usr/local/share and /usr/share when it is unset).
std::vector<std::string> IwadDirectories();

// The first file named `name` in those directories (in any case, as the engines find it)
// whose header says it is an IWAD; "" when there is none.
std::string FindIwad(std::string_view name);

// True when the WAD's lump directory, lying within the file, holds a lump named `lump`
// ("E4M1", its letters in either case, as the engines look lumps up).
bool WadHasLump(const std::string& path, std::string_view lump);

// The source-port wrapper, warpdeck-source-port: the one beside the running program (a
// build tree has a link to the checkout's there), else the first on PATH; "" when none.
std::string FindSourcePortWrapper();

// The engine the wrapper runs for `game` ("DOOM2"), as its --engine says: the engine's
// path when one is installed, otherwise the reason there is none and what to install.
struct EngineAnswer {
    bool found = false;
    std::string text;
};
EngineAnswer WrapperEngine(const std::string& wrapper, std::string_view game);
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
    std::string host;  // its path when there is one
};
Standing WhatStands(const std::string& directory, std::string_view dosName);

// Makes the game's directory (mode 0700) when it is missing; the reason when it cannot.
std::optional<std::string> MakeGameDirectory(const std::string& directory);

// Makes `name` in `directory` a link to `target`: a link there under that name in any
// case is replaced in one rename, so a game started meanwhile finds one or the other; one
// that points there already is left as it is. The reason when it cannot.
std::optional<std::string> PutLink(const std::string& directory, std::string_view name,
                                   const std::string& target);

}  // namespace platform

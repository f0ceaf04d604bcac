// Runs of the file screens with one game installed on drive C, in C:\GAMES\<program
// name>, with a stand-in for the game there and the settings as game selection leaves them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"
#include "harness/program.h"
#include "menus/main_menu.h"

namespace files_test {

class GameTest : public harness::ProgramTest {
  protected:
    void UseGame(GameKind kind) {
        const std::string exe(Traits(kind).exeName);
        UseOneGame(kind, "C:\\GAMES\\" + exe);
        gameDir = "c/GAMES/" + exe + "/";
    }

    // A file in the game's directory, `relative` with '/'.
    std::string WriteGameFile(const std::string& relative, const std::string& content) {
        return tree.WriteFile(gameDir + relative, content);
    }

    // The names in the game's directory, sorted.
    std::vector<std::string> GameDirNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tree.Host(gameDir))) {
            names.push_back(e.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static bool OnMainMenu() { return harness::Text(7, 4, 24) == "Please choose an option."; }

    std::string gameDir;  // the game's directory in the tree, ending in '/'
};

}  // namespace files_test

// One installed game, made the active game, for the screens that work in its directory.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "core/records.h"
#include "harness/program.h"
#include "menus/main_menu.h"

namespace files_test {

class GameTest : public harness::ProgramTest {
  protected:
    // The game lives in C:\GAMES\GAME with a stand-in program of its own name.
    void UseGame(GameKind kind) {
        exeName = std::string(kGameNames[Index(kind)].exeName);
        InstallGame("C:\\GAMES\\GAME", exeName);
        CreateRecords();
        GameConfig.installed[Index(kind)] = 1;
        GameConfig.drive[Index(kind)] = "C";
        GameConfig.directory[Index(kind)] = "GAMES\\GAME\\";
        ResetLaunchSettings();
        ActiveGame.kind = kind;
        DeriveActiveGame();
    }

    std::string GamePath(const std::string& name) const { return "c/GAMES/GAME/" + name; }
    void WriteGameFile(const std::string& name, const std::string& content) const {
        tree.WriteFile(GamePath(name), content);
    }

    // Every name anywhere under drive C and the records, to show nothing was created.
    std::set<std::string> AllFiles() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path())) {
            names.insert(entry.path().string());
        }
        return names;
    }

    std::string exeName;
};

}  // namespace files_test

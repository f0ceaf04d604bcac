// Runs of the menus for one game installed in C:\GAMES with a stand-in program: the
// records as game selection leaves them, then the main menu or another screen.
#pragma once

#include <functional>
#include <string>

#include "core/records.h"
#include "harness/program.h"

namespace menus_test {

class OneGameTest : public harness::ProgramTest {
  protected:
    // `choose` sets launch choices (or the configuration) before the first screen.
    harness::RunOutcome Show(
        GameKind kind, ScreenId first, const harness::Script& script,
        const std::function<void()>& choose = [] {}) {
        UseOneGame(kind, "C:\\GAMES");
        choose();
        return RunFrom(first, script);
    }
    // "Warp to a level." from the main menu, then `keys`.
    harness::RunOutcome Warp(
        GameKind kind, const harness::Script& keys, const std::function<void()>& choose = [] {}) {
        return Show(kind, ScreenId::MainMenu, harness::Script().Down().Enter().Then(keys), choose);
    }

    static bool OnMainMenu() { return harness::Text(7, 4, 24) == "Please choose an option."; }
    static bool OnLevelList() {
        return harness::Text(1, 1, 35) == "Which level do you want to warp to?";
    }
    // No status line on row 10: the background runs on from column 37.
    static bool NoWarpLine() { return harness::SpanIs(10, 37, 80, 178, 7, 0); }
};

}  // namespace menus_test

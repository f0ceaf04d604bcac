// Runs of the options screen, the difficulty menu and the class menu for one installed
// game, and what tells the screens apart.
#pragma once

#include <functional>
#include <string>

#include "core/records.h"
#include "harness/program.h"
#include "menus/main_menu.h"

namespace options_test {

using harness::Script;

inline constexpr const char* kOptionsTitle = "Please choose an option.";
inline constexpr const char* kDifficultyTitle = "Please select difficulty level.";
inline constexpr const char* kClassTitle = "Please select a character class.";

// The driver's x and y for the top left of a cell.
inline constexpr int X(int column) {
    return 8 * (column - 1);
}
inline constexpr int Y(int row) {
    return 8 * (row - 1);
}

// `n` presses of Down.
inline harness::Script Downs(int n) {
    harness::Script script;
    for (int k = 0; k < n; ++k) script.Down();
    return script;
}

class OptionsTest : public harness::ProgramTest {
  protected:
    // One installed game in C:\GAMES with the settings a game selection leaves, then the
    // changes `choose` makes, then the screens from `first` with this script.
    harness::RunOutcome Show(
        GameKind kind, ScreenId first, const harness::Script& script = {},
        const std::function<void()>& choose = [] {}) {
        UseOneGame(kind, "C:\\GAMES");
        choose();
        return RunFrom(first, script);
    }

    static bool Titled(const std::string& title) {
        return harness::Text(7, 4, static_cast<int>(title.size())) == title;
    }
    static bool OnMainMenu() { return Titled(kOptionsTitle) && harness::Text(10, 4, 4) == "Run "; }
    static bool OnOptions() { return Titled(kOptionsTitle) && !OnMainMenu(); }
    static bool Highlighted(int row) {
        return harness::Fg(row, 4) == 15 && harness::Bg(row, 4) == 0;
    }
    // Column 2 of a row: the check mark in 0 on 7, or the background in 7 on 0.
    static bool Marked(int row) {
        return harness::Ch(row, 2) == 251 && harness::Fg(row, 2) == 0 && harness::Bg(row, 2) == 7;
    }
    static bool Unmarked(int row) { return harness::SpanIs(row, 2, 2, 178, 7, 0); }
};

}  // namespace options_test

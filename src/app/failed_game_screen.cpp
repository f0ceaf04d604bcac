#include "app/failed_game_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "platform/console/cp437.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/shell/shell.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr std::string_view kPressAKey = ". Press a key.";

// The game's output as the screen holds it, without the blank rows around it and the
// blanks that end each row: what it printed last, as UTF-8.
std::vector<std::string> ScreenLines() {
    std::vector<std::string> lines;
    for (int row = 1; row <= platform::kScreenRows; ++row) {
        std::string text = platform::RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        if (lines.empty() && text.empty()) continue;
        lines.push_back(platform::Cp437ToPrintableUtf8(text));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The line at the bottom of what the game printed, white on red across the row; a long
// one goes on in the rows below, broken at a blank.
void ShowHowItEnded(const std::string& how) {
    if (platform::Screen().column != 1) platform::PrintLine("");
    constexpr size_t kWidth = platform::kScreenColumns - 1;
    const std::string whole = how + std::string(kPressAKey);
    std::string_view rest = whole;
    platform::SetColours(15, 4);
    for (bool first = true; !rest.empty(); first = false) {
        size_t length = rest.size();
        size_t next = length;
        if (length > kWidth) {
            const size_t blank = rest.rfind(' ', kWidth);
            const bool broken = blank != std::string_view::npos && blank > 0;
            length = broken ? blank : kWidth;
            next = broken ? blank + 1 : kWidth;
        }
        std::string line(rest.substr(0, length));
        rest.remove_prefix(next);
        line.resize(kWidth, ' ');
        if (!first) platform::NewLine();
        const int row = platform::Screen().row;
        platform::PrintText(line);
        // The last cell is poked: writing it would scroll the bottom row away.
        platform::PokeChar(row, platform::kScreenColumns, ' ');
    }
}

}  // namespace

ScreenId FailedGameScreen() {
    MouseHidePointer();
    const std::string how =
        ActiveGame.exeName + " " + platform::OutcomeText(platform::LastProgramOutcome());
    const std::vector<std::string> lines = ScreenLines();
    ShowHowItEnded(how);
    WaitForKey();
    platform::InKey();
    SetNormalColours();
    std::string message = "warpdeck: " + platform::Cp437ToPrintableUtf8(how);
    if (!lines.empty()) message += "; its last lines:";
    for (const std::string& line : lines) message += "\n" + line;
    platform::EndProgram(kFailedGameStatus, message);
}

#include "app/exit_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/console/clock.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// The farewell: six lines of 66 characters, then 22 characters that the closing line
// completes. The wide layout is four columns wider and has a blank row on top.
constexpr std::array<std::string_view, 6> kFarewell = {
    "                                                                  ",
    "                   Thanks for playing with Warpdeck!              ",
    "                                                                  ",
    "    Your games, levels, PWADs and demos are one keypress away:    ",
    "    start Warpdeck again whenever you want to jump back in.       ",
    "                                                                  ",
};
constexpr std::string_view kFarewellLast = "  If you liked it then";
constexpr std::string_view kClosing = " Please, PLEASE PLEASE distribute Warpdeck! ";
constexpr std::string_view kWideClosing = " Please, PLEASE PLEASE distribute Warpdeck!   ";

constexpr bool AllOfWidth(const std::array<std::string_view, 6>& lines, size_t width) {
    for (std::string_view line : lines) {
        if (line.size() != width) return false;
    }
    return true;
}
static_assert(AllOfWidth(kFarewell, 66) && kFarewellLast.size() == 22 && kClosing.size() == 44);
static_assert(kWideClosing.size() == 46);

// Where the farewell stands: the game's last screen moves up by the layout's rows and its
// top row is blanked, on through the first two cells of the next. The wide box stands at
// column 6 (its blank row on top at the layout's row), the other at column 8; on a cleared
// screen it stands from row 2. The closing line starts at column 30 of the box's last row.
constexpr int kTopBlanks = 82;
constexpr int kWideColumn = 6;
constexpr int kWideWidth = 70;
constexpr int kTopOnClearScreen = 2;
constexpr int kColumn = 8;
constexpr int kClosingColumn = 30;
static_assert(kWideWidth == kFarewell[0].size() + 4);

// Before any game ran, or with no game chosen, the box stands on a cleared screen.
constexpr ExitLayout kBeforeAnyGame = {.moveUp = 8, .top = kExitOnClearedScreen, .wide = false};

// A farewell line in the wide layout: two more blanks on each side.
std::string Wide(std::string_view line) {
    return "  " + std::string(line) + "  ";
}

void SetBoxColours() {
    platform::SetColours(14, 4);
}

void EmptyLines(int count) {
    for (int i = 0; i < count; ++i) platform::PrintLine("");
}

// Alternates the closing line between yellow and light cyan on red, a second each, until
// a key is pressed; the key is taken.
[[noreturn]] void BlinkUntilKey(int row, int column, std::string_view closing) {
    for (;;) {
        for (int fg : {14, 11}) {
            platform::SetColours(fg, 4);
            PrintAt(row, column, closing);
            platform::WaitUpToOneSecond();
            if (platform::KeyWaiting()) {
                platform::InKey();
                EndProgram();
            }
        }
    }
}

[[noreturn]] void WideFarewell(const ExitLayout& layout) {
    EmptyLines(layout.moveUp);
    SetHiddenColours();
    PrintAt(1, 1, std::string(kTopBlanks, ' '));
    SetBoxColours();
    PrintAt(layout.top, kWideColumn, std::string(kWideWidth, ' '));
    const int top = layout.top + 1;
    for (size_t i = 0; i < kFarewell.size(); ++i) {
        PrintAt(top + static_cast<int>(i), kWideColumn, Wide(kFarewell[i]));
    }
    const int last = top + static_cast<int>(kFarewell.size());
    PrintAt(last, kWideColumn, Wide(kFarewellLast));
    BlinkUntilKey(last, kClosingColumn, kWideClosing);
}

[[noreturn]] void Farewell(const ExitLayout& layout) {
    EmptyLines(layout.moveUp);
    PrintAt(1, 1, std::string(kTopBlanks, ' '));
    int top = layout.top;
    if (top == kExitOnClearedScreen || !LaunchSettings.demoToRecord.empty()) {
        platform::ClearScreen();
        top = kTopOnClearScreen;
    }
    SetBoxColours();
    for (size_t i = 0; i < kFarewell.size(); ++i) {
        PrintAt(top + static_cast<int>(i), kColumn, kFarewell[i]);
    }
    const int last = top + static_cast<int>(kFarewell.size());
    PrintAt(last, kColumn, kFarewellLast);
    BlinkUntilKey(last, kClosingColumn, kClosing);
}

}  // namespace

ScreenId ExitScreen() {
    MouseHidePointer();
    SetNormalColours();
    const bool ran = LaunchSettings.gameWasRun == 1 && ActiveGame.kind.has_value();
    const ExitLayout& layout = ran ? ActiveTraits().exit : kBeforeAnyGame;
    if (layout.wide) WideFarewell(layout);
    Farewell(layout);
}

void EndProgram() {
    SetNormalColours();
    platform::EndProgram(0);
}

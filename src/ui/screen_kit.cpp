#include "ui/screen_kit.h"

#include <algorithm>
#include <string>

#include "core/records.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/dos/text.h"
#include "platform/shell/shell.h"
#include "ui/mouse.h"

void SetHiddenColours() {
    platform::SetColours(0, 0);
}
void SetHighlightColours() {
    platform::SetColours(15, 0);
}
void SetItemColours() {
    platform::SetColours(0, 7);
}
void SetNormalColours() {
    platform::SetColours(7, 0);
}

void DrawBackground() {
    SetNormalColours();
    platform::ClearScreen();
    const std::string row(platform::kScreenColumns, static_cast<char>(kBackgroundChar));
    for (int r = 3; r <= 23; ++r) PrintAt(r, 1, row);
}

void PrintCheckMark() {
    platform::PrintText(std::string(1, static_cast<char>(kCheckMarkChar)));
}

void PrintShadowCell() {
    platform::PrintText(std::string(1, static_cast<char>(kShadowChar)));
}

void PrintAt(int row, int column, std::string_view text) {
    platform::Locate(row, column);
    platform::PrintText(text);
}

void PrintShadow(int row, int fromColumn, int toColumn) {
    SetNormalColours();
    for (int c = fromColumn; c <= toColumn; ++c) {
        platform::Locate(row, c);
        PrintShadowCell();
    }
}

void PrintTitle(std::string_view title) {
    constexpr int kTitleRow = 7;
    constexpr int kTitleColumn = 4;
    SetItemColours();
    PrintAt(kTitleRow, kTitleColumn, title);
    PrintShadow(kTitleRow + 1, kTitleColumn + 2, kTitleColumn + static_cast<int>(title.size()) + 1);
}

// The waits below are busy polls, made cheap by the host's idle rule: a poll (InKey, a
// status read) that finds nothing new counts as idle, and the second idle poll in a row,
// with no change on the screen in between, flushes the output and blocks until input
// arrives. A loop that reads both the mouse and the keyboard thus looks at each once
// before it sleeps. The mouse queue: a status read applies at most one waiting report, in
// the order they came, so a press and its release that arrived together read as down, then
// up; moves that no one has read yet are merged into one, but presses and releases stay
// queued until a status read takes them, also while a screen reads only the keyboard.

// Keys only: the second empty InKey blocks; mouse reports meanwhile stay queued.
void WaitForKey() {
    while (platform::InKey().empty()) {
    }
}

namespace {

unsigned ButtonsDown(const MouseReading& m) {
    return (m.left != 0 ? 1U : 0U) | (m.right != 0 ? 2U : 0U);
}

}  // namespace

// One report per status read, so a queued release is seen only after the press before it.
// A status read and a key check per round, so that a release that never comes locks
// nothing: a key, or a press of a button that was up, ends the wait.
bool WaitForButtonRelease() {
    unsigned held = ButtonsDown(LastMouseReading());
    for (;;) {
        const MouseReading m = MouseStatus();
        const unsigned down = ButtonsDown(m);
        if (down == 0) return true;
        if (held != 0 && (down & ~held) != 0) {
            PutBackMouseReading(m);
            return false;
        }
        held = down;
        if (platform::KeyPressed()) return false;
    }
}

// A status read and a key poll per round; a round that finds neither sleeps until input
// arrives. A click ends the wait on its press, and its release is left for the caller's
// next WaitForButtonRelease.
void WaitForKeyOrButton() {
    for (;;) {
        const MouseReading m = MouseStatus();
        if (!platform::InKey().empty()) return;
        if (m.left != 0 || m.right != 0) return;
    }
}

void ShowMessageBox(std::string_view text) {
    SetItemColours();
    PrintAt(15, 32, text);
    PrintShadow(16, 34, 52);
    WaitForButtonRelease();
    WaitForKeyOrButton();
}

void ShowNote(const std::vector<std::string>& lines) {
    constexpr int kTop = 10;
    constexpr int kLeft = 4;
    size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    const int n = static_cast<int>(lines.size());
    const int right = kLeft + static_cast<int>(width);
    for (int k = 0; k < n; ++k) {
        SetItemColours();
        std::string line = lines[static_cast<size_t>(k)];
        line.resize(width, ' ');
        PrintAt(kTop + k, kLeft, line);
        if (k > 0) PrintShadow(kTop + k, right, right + 1);
    }
    PrintShadow(kTop + n, kLeft + 2, right + 1);
    WaitForButtonRelease();
    WaitForKeyOrButton();
}

void ShowInvalidFilename() {
    ShowMessageBox(" Invalid filename. ");
}

void ShowCannotFindFile() {
    ShowMessageBox(" Cannot find file. ");
}

ScreenId ShowDirectoryListing(std::string_view mask, ScreenId back) {
    MouseHidePointer();
    SetItemColours();
    platform::ClearScreen();
    platform::ShellRun("DIR /W /P " +
                       platform::QuotedIfNeeded(GameDirectory() + std::string(mask)));
    platform::PrintLine("");
    platform::PrintLine("Press any key to continue...");
    WaitForKey();
    SetNormalColours();
    platform::ClearScreen();
    return back;
}

std::string ReadKey() {
    std::string key(1, platform::ReadKeyChar());
    if (key[0] == '\0') key.push_back(platform::ReadKeyChar());
    return key;
}

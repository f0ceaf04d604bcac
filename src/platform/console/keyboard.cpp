/*
 * Turns the queue of typed characters into polls, blocking reads and an edited line. The reads
 * report to the mouse driver through NoteKeyboardRead, which applies the waiting mouse reports
 * when no status call came since the last one. A poll that finds nothing goes through IdlePoll,
 * while the blocking calls loop on WaitForInput.
 */
#include "platform/console/keyboard.h"

#include <algorithm>

#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen.h"

namespace platform {

std::string InKey() {
    if (!KeyWaiting()) IdlePoll();
    NoteKeyboardRead(KeyWaiting());
    if (!KeyWaiting()) return {};
    NoteInputSeen();
    std::string key(1, TakeKeyChar());
    // The scan code is taken along with its zero, or the next call would return it as a typed
    // character.
    if (key[0] == '\0' && KeyWaiting()) key.push_back(TakeKeyChar());
    return key;
}

char ReadKeyChar() {
    while (!KeyWaiting()) WaitForInput();
    NoteKeyboardRead(true);
    NoteInputSeen();
    return TakeKeyChar();
}

void WaitUntilKeyWaiting() {
    while (!KeyWaiting()) WaitForInput();
    // False because the key stays unread, so held mouse buttons are not released here.
    NoteKeyboardRead(false);
}

bool KeyPressed() {
    if (KeyWaiting()) {
        NoteInputSeen();
        return true;
    }
    IdlePoll();
    return KeyWaiting();
}

namespace {

// The scan code of F3, which types the rest of the template line.
constexpr char kF3Scan = 0x3d;

}  // namespace

std::string ReadLine(std::string_view repeat) {
    ScreenState& screen = Screen();
    const int row = screen.row;
    const int startColumn = screen.column;
    // Starting at column 75 this is 6 characters, for columns 75 to 80.
    const size_t capacity = static_cast<size_t>(kScreenColumns - startColumn + 1);
    std::string line;
    // The echo writes cells in place, so typing into column 80 never wraps or scrolls.
    auto cursorToEnd = [&] {
        // A full line would put the cursor at column 81, hence the limit.
        Locate(row, std::min(kScreenColumns, startColumn + static_cast<int>(line.size())));
    };
    ShowTextCursor(true);
    for (;;) {
        const char c = ReadKeyChar();
        if (c == '\0') {
            // The scan code is read whichever key it is, so that of an ignored key never lands in
            // the line.
            if (ReadKeyChar() == kF3Scan) {
                // As DOS's F3: the template's characters from the line's length on.
                for (size_t i = line.size(); i < repeat.size() && line.size() < capacity; ++i) {
                    if (static_cast<unsigned char>(repeat[i]) < 0x20) break;
                    PokeChar(row, startColumn + static_cast<int>(line.size()),
                             static_cast<uint8_t>(repeat[i]));
                    line.push_back(repeat[i]);
                }
            }
        } else if (c == '\r') {
            break;
        } else if (c == '\b') {
            if (!line.empty()) {
                // Removed first, so that the new length gives the column of the cell to blank.
                line.pop_back();
                PokeChar(row, startColumn + static_cast<int>(line.size()), ' ');
            }
        } else if (c == 27) {
            for (size_t i = 0; i < line.size(); ++i) {
                PokeChar(row, startColumn + static_cast<int>(i), ' ');
            }
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20 && line.size() < capacity) {
            PokeChar(row, startColumn + static_cast<int>(line.size()), static_cast<uint8_t>(c));
            line.push_back(c);
        }
        cursorToEnd();
    }
    ShowTextCursor(false);
    Locate(row, 1);
    PrintLine("");
    return line;
}

}  // namespace platform

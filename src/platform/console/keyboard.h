// The keyboard as DOS programs read it. Keys typed ahead are kept in order.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Non-blocking: nothing, one character, or an extended key's two characters (a zero and
// the scan code) together.
std::string InKey();
// Blocking read of one character; an extended key arrives as two reads, the zero first.
char ReadKeyChar();
// Waits until a key is waiting and leaves it unread.
void WaitUntilKeyWaiting();
// Non-blocking: whether a key is waiting, left unread (a poll, as InKey is, for the idle
// rule).
bool KeyPressed();
// A line typed with echo at the cursor in the current colours. Backspace removes the last
// character, ESC empties the line, F3 types the characters of `repeat` past the line's
// length (DOS's template key), other extended keys are ignored, Enter ends it and moves
// the cursor to column 1 of the next row. The line holds at most as many characters as
// fit from the starting column to column 80.
std::string ReadLine(std::string_view repeat = {});

}  // namespace platform

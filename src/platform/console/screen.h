// console/, the host layer's lowest part: the DOS console (screen, keys, mouse, clock).
// The 80 x 25 colour text screen: a cell buffer with a cursor and a current colour pair.
// Pure: the renderer turns it into terminal output, tests read it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// A character of code page 437 and its attribute: foreground in bits 0-3, background in
// bits 4-6 and blink in bit 7, as in the VGA text buffer in its start-up mode (where bit 7
// blinks the character rather than brightening the background). Only a program's output
// sets blink (SGR 5); the renderer shows it as the terminal's blink.
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

inline constexpr uint8_t MakeAttr(int fg, int bg) {
    return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4));
}
inline constexpr int AttrFg(uint8_t attr) {
    return attr & 0x0F;
}
inline constexpr int AttrBg(uint8_t attr) {
    return (attr >> 4) & 0x07;
}
inline constexpr uint8_t kBlinkBit = 0x80;
inline constexpr bool AttrBlinks(uint8_t attr) {
    return (attr & kBlinkBit) != 0;
}

struct ScreenState {
    std::array<Cell, kScreenRows * kScreenColumns> cells{};  // row-major, (1,1) first
    int row = 1;                                             // cursor row, 1 to 25
    int column = 1;                                          // cursor column, 1 to 80
    uint8_t attr = 0x07;            // current colours for writes and clears
    bool cursorShown = false;       // terminal cursor visible (only while a line is typed)
    uint64_t generation = 0;        // bumped on every change that can alter the output
    uint64_t offScreenLocates = 0;  // cursor placements outside the screen (clamped)
};

// The one screen of the run.
ScreenState& Screen();

// Back to the power-on state: all blank in 7 on 0, cursor at 1,1. For tests and start-up.
void ResetScreen();

void SetColours(int fg, int bg);
void Locate(int row, int column);
// Fills every cell with a blank in the current colours; the cursor goes to row 1, column 1.
void ClearScreen();
// Writes CP437 text at the cursor, wrapping past column 80; the cursor then stands at
// column 1 of the row below the last character written. Reaching row 26 scrolls.
void PrintLine(std::string_view text);
// The same write, leaving the cursor right after the text (the line input's echo).
void PrintText(std::string_view text);
// Writes one character at the cursor in the current colours and moves the cursor on,
// wrapping past column 80; a write at row 25, column 80 scrolls.
void PutCharacter(uint8_t ch);
// Moves the cursor to column 1 of the next row, scrolling at the bottom.
void NewLine();
void ShowTextCursor(bool shown);
// Writes one character in the current colours without moving the cursor.
void PokeChar(int row, int column, uint8_t ch);

Cell CellAt(int row, int column);
// The characters of a row, or of `length` cells from `column`, as CP437 bytes.
std::string RowText(int row, int column = 1, int length = kScreenColumns);

}  // namespace platform

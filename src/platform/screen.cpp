/*
 * Holds the text screen as a grid of cells with one cursor and one current attribute, shared by
 * every function here. Printed text and a child's output both end in PutChar, which stores a cell,
 * moves the cursor and scrolls at the bottom. The generation number rises when the picture
 * changes, so a write that leaves a cell as it was does not count. TeletypeWrite also keeps its
 * place in an escape sequence or UTF-8 character between calls, until ResetScreen clears it.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

namespace {

ScreenState gScreen;

// Escape sequences in a child's output are dropped whole; this remembers where the
// teletype stands inside one across writes.
enum class EscapeState { None, Escape, Csi, Osc, OscEscape };
EscapeState gEscape = EscapeState::None;
// Programs write UTF-8; a character may be split across two writes.
Utf8Decoder gUtf8;

// Rows and columns count from 1, so (1, 1) is index 0. Nothing is checked here: callers pass a
// position on the screen.
Cell& At(int row, int column) {
    return gScreen.cells[static_cast<size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void Touch() {
    ++gScreen.generation;
}

void ScrollUp() {
    // The copy runs upwards from the first cell, so the overlapping rows are read before they are
    // overwritten.
    std::copy(gScreen.cells.begin() + kScreenColumns, gScreen.cells.end(), gScreen.cells.begin());
    std::fill(gScreen.cells.end() - kScreenColumns, gScreen.cells.end(), Cell{' ', gScreen.attr});
    Touch();
}

// Moves the cursor to column 1 of the next row, scrolling at the bottom.
void NewLine() {
    gScreen.column = 1;
    if (gScreen.row == kScreenRows) {
        ScrollUp();
    } else {
        ++gScreen.row;
    }
}

// Stores any byte as a glyph, control codes included. The wrap comes at once after the last
// column, so the cursor stays on the screen.
void PutChar(uint8_t ch) {
    Cell& cell = At(gScreen.row, gScreen.column);
    if (cell.ch != ch || cell.attr != gScreen.attr) {
        cell = Cell{ch, gScreen.attr};
        Touch();
    }
    if (gScreen.column == kScreenColumns) {
        NewLine();
    } else {
        ++gScreen.column;
    }
}

}  // namespace

ScreenState& Screen() {
    return gScreen;
}

void ResetScreen() {
    gScreen = ScreenState{};
    gEscape = EscapeState::None;
    gUtf8.Reset();
    Touch();
}

void SetColours(int fg, int bg) {
    gScreen.attr = MakeAttr(fg, bg);
}

// Counts a position outside the screen, then clamps it: row 0 becomes row 1.
void Locate(int row, int column) {
    if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
        ++gScreen.offScreenLocates;
    }
    gScreen.row = std::clamp(row, 1, kScreenRows);
    gScreen.column = std::clamp(column, 1, kScreenColumns);
    if (gScreen.cursorShown) Touch();
}

void ClearScreen() {
    gScreen.cells.fill(Cell{' ', gScreen.attr});
    gScreen.row = 1;
    gScreen.column = 1;
    Touch();
}

void PrintText(std::string_view text) {
    for (char c : text) PutChar(static_cast<uint8_t>(c));
    if (gScreen.cursorShown) Touch();
}

void PrintLine(std::string_view text) {
    // A write that ends exactly at column 80 has already moved to the next row.
    bool wrapped = false;
    for (char c : text) {
        PutChar(static_cast<uint8_t>(c));
        wrapped = gScreen.column == 1;
    }
    // Empty text leaves the flag false and still moves down a row.
    if (!wrapped) NewLine();
    if (gScreen.cursorShown) Touch();
}

void TeletypeWrite(std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        switch (gEscape) {
            case EscapeState::Escape:
                // Any other byte ends the sequence and is swallowed with it.
                gEscape = b == '['   ? EscapeState::Csi
                          : b == ']' ? EscapeState::Osc
                                     : EscapeState::None;
                continue;
            case EscapeState::Csi:
                if (b >= 0x40 && b <= 0x7E) gEscape = EscapeState::None;
                continue;
            case EscapeState::Osc:
                // BEL ends the string; so does ESC, together with the one byte after it.
                if (b == 0x07) gEscape = EscapeState::None;
                if (b == 0x1B) gEscape = EscapeState::OscEscape;
                continue;
            case EscapeState::OscEscape:
                gEscape = EscapeState::None;
                continue;
            case EscapeState::None:
                break;
        }
        switch (b) {
            case 0x1B:
                gEscape = EscapeState::Escape;
                break;
            case '\n':
                NewLine();
                break;
            case '\r':
                gScreen.column = 1;
                break;
            case '\b':
                if (gScreen.column > 1) --gScreen.column;
                break;
            case '\t':
                // From column 1 this writes eight blanks, up to column 9; a wrap to column 1 also
                // ends it.
                do {
                    PutChar(' ');
                } while (gScreen.column != 1 && (gScreen.column - 1) % 8 != 0);
                break;
            default:
                // A plain byte inside an unfinished character goes to the decoder too, which then
                // reports the character cut short.
                if (b >= 0x80 || gUtf8.InCharacter()) {
                    const Utf8Decoder::Result r = gUtf8.Feed(b);
                    if (r.cutShort || r.status == Utf8Decoder::Status::Invalid) PutChar('?');
                    if (r.status == Utf8Decoder::Status::Complete) {
                        PutChar(UnicodeToCp437(r.codePoint).value_or('?'));
                    }
                } else if (b >= 0x20) {
                    PutChar(b);
                }
                break;
        }
    }
}

void ShowTextCursor(bool shown) {
    if (gScreen.cursorShown != shown) {
        gScreen.cursorShown = shown;
        Touch();
    }
}

// Leaves the cursor alone, so the bottom right cell can be written without scrolling.
void PokeChar(int row, int column, uint8_t ch) {
    Cell& cell = At(row, column);
    if (cell.ch != ch || cell.attr != gScreen.attr) {
        cell = Cell{ch, gScreen.attr};
        Touch();
    }
}

Cell CellAt(int row, int column) {
    return At(row, column);
}

std::string RowText(int row, int column, int length) {
    std::string text;
    // Stops at the right edge, so the text may be shorter than asked.
    for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
        text.push_back(static_cast<char>(At(row, c).ch));
    }
    return text;
}

}  // namespace platform

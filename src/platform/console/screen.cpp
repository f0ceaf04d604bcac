/*
 * Keeps the one text screen in gScreen and changes it through writes that wrap and scroll.
 * PrintText and PrintLine go through PutCharacter, which moves the cursor on and calls NewLine at
 * the right edge; PokeChar leaves the cursor alone. Changes to cells or to a shown cursor raise
 * the generation, which IdlePoll compares to decide whether a polling program may block.
 */
#include "platform/console/screen.h"

#include <algorithm>

namespace platform {

namespace {

ScreenState gScreen;

Cell& At(int row, int column) {
    // Rows and columns count from 1, so (2,1) is index 80. Nothing is checked here: callers must
    // pass a position on the screen.
    return gScreen.cells[static_cast<size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void Touch() {
    ++gScreen.generation;
}

void ScrollUp() {
    std::copy(gScreen.cells.begin() + kScreenColumns, gScreen.cells.end(), gScreen.cells.begin());
    std::fill(gScreen.cells.end() - kScreenColumns, gScreen.cells.end(), Cell{' ', gScreen.attr});
    Touch();
}

}  // namespace

void NewLine() {
    gScreen.column = 1;
    if (gScreen.row == kScreenRows) {
        ScrollUp();
    } else {
        ++gScreen.row;
    }
}

void PutCharacter(uint8_t ch) {
    Cell& cell = At(gScreen.row, gScreen.column);
    // Rewriting a cell with what it already holds leaves the generation alone, so a menu redrawn
    // unchanged can still count as idle.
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

ScreenState& Screen() {
    return gScreen;
}

void ResetScreen() {
    gScreen = ScreenState{};
    Touch();
}

void SetColours(int fg, int bg) {
    gScreen.attr = MakeAttr(fg, bg);
}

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
    for (char c : text) PutCharacter(static_cast<uint8_t>(c));
    if (gScreen.cursorShown) Touch();
}

void PrintLine(std::string_view text) {
    // A write that ends exactly at column 80 has already moved to the next row.
    bool wrapped = false;
    for (char c : text) {
        PutCharacter(static_cast<uint8_t>(c));
        // The column is 1 after a write only if that write wrapped: 80 characters from column 1
        // set this, and no second line break follows.
        wrapped = gScreen.column == 1;
    }
    if (!wrapped) NewLine();
    if (gScreen.cursorShown) Touch();
}

void ShowTextCursor(bool shown) {
    if (gScreen.cursorShown != shown) {
        gScreen.cursorShown = shown;
        Touch();
    }
}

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
    // Column 78 with length 10 gives three characters, as the row ends at 80.
    for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
        text.push_back(static_cast<char>(At(row, c).ch));
    }
    return text;
}

}  // namespace platform

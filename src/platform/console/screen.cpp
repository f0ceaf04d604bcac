#include "platform/console/screen.h"

#include <algorithm>

#include "platform/console/cp437.h"

namespace platform {

namespace {

ScreenState gScreen;

// Escape sequences in a child's output are dropped whole; this remembers where the
// teletype stands inside one across writes.
enum class EscapeState { None, Escape, EscapeIntermediate, Csi, Osc, OscEscape };
EscapeState gEscape = EscapeState::None;
std::string gCsiParameters;  // of the control sequence being read, for SGR
// SGR as ANSI.SYS shows it: the colours a program started with are its defaults, and
// bold makes the foreground bright.
uint8_t gTeletypeDefault = 0x07;
bool gBold = false;
int gForeground = 7;  // 0 to 7, before bold

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as DOS
// numbers them.
constexpr int kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Programs write UTF-8; a character may be split across two writes.
Utf8Decoder gUtf8;

Cell& At(int row, int column) {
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

// Moves the cursor to column 1 of the next row, scrolling at the bottom.
void NewLine() {
    gScreen.column = 1;
    if (gScreen.row == kScreenRows) {
        ScrollUp();
    } else {
        ++gScreen.row;
    }
}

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

void ApplySgrForeground() {
    gScreen.attr = MakeAttr(gForeground | (gBold ? 8 : 0), AttrBg(gScreen.attr));
}

void ApplySgr(std::string_view parameters) {
    size_t start = 0;
    do {
        const size_t end = std::min(parameters.find_first_of(";:", start), parameters.size());
        int n = 0;
        for (size_t i = start; i < end; ++i) {
            if (parameters[i] < '0' || parameters[i] > '9') return;  // not plain SGR
            n = std::min(n * 10 + (parameters[i] - '0'), 1000);
        }
        const int bg = AttrBg(gScreen.attr);
        if (n == 0) {
            gBold = false;
            gForeground = AttrFg(gTeletypeDefault) & 7;
            gScreen.attr = MakeAttr(AttrFg(gTeletypeDefault), AttrBg(gTeletypeDefault));
        } else if (n == 1) {
            gBold = true;
            ApplySgrForeground();
        } else if (n == 22) {
            gBold = false;
            ApplySgrForeground();
        } else if (n >= 30 && n <= 37) {
            gForeground = kAnsiToDos[n - 30];
            ApplySgrForeground();
        } else if (n == 39) {
            gForeground = AttrFg(gTeletypeDefault) & 7;
            ApplySgrForeground();
        } else if (n >= 90 && n <= 97) {
            gScreen.attr = MakeAttr(kAnsiToDos[n - 90] | 8, bg);
        } else if (n >= 40 && n <= 47) {
            gScreen.attr = MakeAttr(AttrFg(gScreen.attr), kAnsiToDos[n - 40]);
        } else if (n >= 100 && n <= 107) {
            // The text screen has no bright backgrounds.
            gScreen.attr = MakeAttr(AttrFg(gScreen.attr), kAnsiToDos[n - 100]);
        } else if (n == 49) {
            gScreen.attr = MakeAttr(AttrFg(gScreen.attr), AttrBg(gTeletypeDefault));
        } else if (n == 38 || n == 48) {
            return;  // 256 and 24-bit colours: the rest of the sequence is their value
        }
        start = end + 1;
    } while (start <= parameters.size());
}

}  // namespace

ScreenState& Screen() {
    return gScreen;
}

void ResetScreen() {
    gScreen = ScreenState{};
    TeletypeStart();
    gUtf8.Reset();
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
    if (!wrapped) NewLine();
    if (gScreen.cursorShown) Touch();
}

void TeletypeStart() {
    gEscape = EscapeState::None;
    gCsiParameters.clear();
    gTeletypeDefault = gScreen.attr;
    gBold = AttrFg(gScreen.attr) >= 8;
    gForeground = AttrFg(gScreen.attr) & 7;
}

void TeletypeWrite(std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        switch (gEscape) {
            case EscapeState::Escape:
            case EscapeState::EscapeIntermediate:
                if (gEscape == EscapeState::Escape && b == '[') {
                    gEscape = EscapeState::Csi;
                    gCsiParameters.clear();
                } else if (gEscape == EscapeState::Escape && b == ']') {
                    gEscape = EscapeState::Osc;
                } else {
                    // "ESC ( B" and the like: intermediates, then one final byte.
                    gEscape = b >= 0x20 && b <= 0x2F ? EscapeState::EscapeIntermediate
                                                     : EscapeState::None;
                }
                continue;
            case EscapeState::Csi:
                if (b >= 0x40 && b <= 0x7E) {
                    gEscape = EscapeState::None;
                    if (b == 'm') ApplySgr(gCsiParameters);
                } else if (gCsiParameters.size() < 64) {
                    gCsiParameters.push_back(static_cast<char>(b));
                }
                continue;
            case EscapeState::Osc:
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
                do {
                    PutChar(' ');
                } while (gScreen.column != 1 && (gScreen.column - 1) % 8 != 0);
                break;
            default:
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
    for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
        text.push_back(static_cast<char>(At(row, c).ch));
    }
    return text;
}

}  // namespace platform

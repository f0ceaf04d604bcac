/*
 * Plays the bytes of a frame into a grid of cells as a terminal would, then compares that grid
 * with the screen the frame was drawn from. Feed cuts its input into control characters, CSI
 * sequences and glyphs; Sgr keeps the current colours, and Glyph and Erase stamp them into cells
 * at the cursor. What the model does not accept, such as scrolling, is recorded rather than
 * thrown, so playback goes on. Differences then reports those errors together with wrong cells and
 * a wrong cursor, and an empty report means the frame shows correctly.
 */
#include "platform/terminal/terminal_model.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/console/cp437.h"

namespace model {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// ANSI colour numbers run red-green-blue, DOS ones blue-green-red.
constexpr int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA palette, as the renderer sends it in 24-bit colour.
constexpr int kVga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Only an exact match counts, so 0xAA, 0x55, 0x00 gives 6 while a shade one step off gives -1,
// which Sgr records as an error.
int VgaColour(int r, int g, int b) {
    for (int i = 0; i < 16; ++i) {
        if (kVga[i][0] == r && kVga[i][1] == g && kVga[i][2] == b) return i;
    }
    return -1;
}

// The VGA colour that an entry of xterm's 256 colours shows, when one is close (each
// channel within 12 of it), else -1. The first 16 are the terminal's own to set.
int VgaColourOf256(int index) {
    if (index < 16 || index > 255) return -1;
    constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    int rgb[3];
    // The last 24 entries are a grey ramp: 232 is 8 in each channel, 248 is 168, near enough to
    // 0xAA to count as colour 7.
    if (index >= 232) {
        rgb[0] = rgb[1] = rgb[2] = 8 + 10 * (index - 232);
    } else {
        // The rest is a 6 x 6 x 6 cube with red as the slowest digit. Entry 130 is 114 past the
        // start, digits 3, 1, 0, so 175, 95, 0, which is within 12 of brown, colour 6.
        rgb[0] = kLevels[(index - 16) / 36];
        rgb[1] = kLevels[(index - 16) / 6 % 6];
        rgb[2] = kLevels[(index - 16) % 6];
    }
    for (int i = 0; i < 16; ++i) {
        bool close = true;
        // Palette channels lie 85 apart, so with a tolerance of 12 at most one colour can match
        // and the search order does not matter.
        for (int c = 0; c < 3; ++c) close = close && std::abs(kVga[i][c] - rgb[c]) <= 12;
        if (close) return i;
    }
    return -1;
}

// Judges by the lead byte alone and does not check the bytes that follow; 0xE2, which starts the
// block and line glyphs, gives 3.
size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

Terminal::Terminal(TerminalKind kind)
    : kind_(kind), cells_(static_cast<size_t>(kScreenRows * kScreenColumns)) {}

// Rows and columns count from 1, so row 2, column 1 is index 80. Nothing is checked here: the
// caller must stay on the screen.
const ModelCell& Terminal::At(int row, int column) const {
    return cells_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
}

// Errors stay for the life of the model, so after one of them each later Differences is non-empty
// too. The position is the cursor's at the moment of the call.
void Terminal::Error(std::string what) {
    errors_.push_back(what + " at " + std::to_string(row_) + "," + std::to_string(column_));
}

// Input may be split anywhere. An unfinished sequence or glyph stays in pending_ for the next
// call: "\x1b[12" draws nothing until ";30H" arrives.
void Terminal::Feed(std::string_view bytes) {
    pending_ += bytes;
    size_t at = 0;
    while (at < pending_.size()) {
        const auto c = static_cast<unsigned char>(pending_[at]);
        if (c == 0x1B) {
            if (at + 1 >= pending_.size()) break;
            if (pending_[at + 1] != '[') {
                Error("ESC without [");
                at += 2;
                continue;
            }
            size_t end = at + 2;
            while (end < pending_.size() && (pending_[end] < 0x40 || pending_[end] > 0x7E)) ++end;
            if (end >= pending_.size()) break;
            // The view points into pending_, which must not change until the loop is done;
            // consumed bytes are therefore erased only at the end.
            Csi(std::string_view(pending_).substr(at + 2, end - at - 2), pending_[end]);
            at = end + 1;
        } else if (c < 0x20 || c == 0x7F) {
            Control(static_cast<char>(c));
            ++at;
        } else {
            const size_t length = Utf8Length(c);
            if (at + length > pending_.size()) break;
            Glyph(pending_.substr(at, length));
            at += length;
        }
    }
    pending_.erase(0, at);
}

// Stands for another program writing to the terminal. It spoils cells, leaves the cursor at row
// 21, column 1, and leaves colours and styles set, so a renderer that relies on what it last sent
// goes wrong until it repaints.
void Terminal::Scribble() {
    Feed("\x1b[5;10H\x1b[1;4;7;35;42mstray output\x1b[20;70Hmore\r\n");
}

void Terminal::Control(char c) {
    // Handled ahead of the check below because a carriage return is the one control character
    // accepted while a wrap is pending.
    if (c == '\r') {
        column_ = 1;
        wrapPending_ = false;
        return;
    }
    if (wrapPending_) Error("control character while a wrap is pending");
    // A line feed keeps the column. On the last row it would push the whole picture up, so it is
    // an error and the row stays.
    if (c == '\n') {
        if (row_ == kScreenRows) {
            Error("scrolled");
        } else {
            ++row_;
        }
    } else if (c == '\b') {
        column_ = std::max(1, column_ - 1);
    } else {
        Error("control character " + std::to_string(c));
    }
}

void Terminal::Csi(std::string_view parameters, char final) {
    // Must come before the numbers are parsed, where the question mark would be rejected as a
    // non-digit.
    if (parameters == "?25" && (final == 'h' || final == 'l')) {
        cursorVisible_ = final == 'h';
        return;
    }
    std::vector<int> numbers;
    std::istringstream list{std::string(parameters)};
    for (std::string number; std::getline(list, number, ';');) {
        if (number.find_first_not_of("0123456789") != std::string::npos) {
            Error("CSI " + std::string(parameters) + final);
            return;
        }
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
    }
    // getline yields no field after a final semicolon, so the empty last parameter is added by
    // hand: "5;" becomes 5 and 0.
    if (!parameters.empty() && parameters.back() == ';') numbers.push_back(0);
    // A missing or zero parameter counts as 1, so a bare CSI H goes to row 1, column 1, and "20H"
    // to row 20, column 1.
    auto count = [&](size_t i) { return i < numbers.size() && numbers[i] > 0 ? numbers[i] : 1; };
    // These act from the cursor's present column, which is not dependable after a glyph in the
    // last column. H and J do not depend on it and so are accepted there.
    const bool relative = final == 'A' || final == 'B' || final == 'C' || final == 'D' ||
                          final == 'K' || final == 'X';
    if (relative && wrapPending_) Error(std::string("CSI ") + final + " while a wrap is pending");
    switch (final) {
        case 'H':
            row_ = std::min(count(0), kScreenRows);
            column_ = std::min(count(1), kScreenColumns);
            break;
        case 'A':
            row_ = std::max(1, row_ - count(0));
            break;
        case 'B':
            row_ = std::min(kScreenRows, row_ + count(0));
            break;
        case 'C':
            column_ = std::min(kScreenColumns, column_ + count(0));
            break;
        case 'D':
            column_ = std::max(1, column_ - count(0));
            break;
        case 'J':
            if (numbers.size() != 1 || numbers[0] != 2) Error("CSI J other than 2");
            // Clearing takes the current colours and leaves the cursor where it was, so homing
            // needs its own sequence.
            for (int row = 1; row <= kScreenRows; ++row) Erase(row, 1, kScreenColumns);
            break;
        case 'K':
            if (!numbers.empty() && numbers[0] != 0) Error("CSI K other than 0");
            Erase(row_, column_, kScreenColumns);
            break;
        case 'X':
            // The cursor's own cell is included: 20 from column 10 erases 10 to 29. The cursor
            // does not advance, so whoever draws beyond the gap must move it.
            Erase(row_, column_, std::min(kScreenColumns, column_ + count(0) - 1));
            break;
        case 'm':
            Sgr(numbers.empty() ? std::vector<int>{0} : numbers);
            // Returns instead of breaking, so that a colour change after the last column leaves
            // the wrap pending.
            return;
        default:
            Error("CSI " + std::string(parameters) + final);
            return;
    }
    wrapPending_ = false;
}

// Updates the colours that later glyphs and erases take; cells already drawn keep theirs. Where
// intensityStays is set, brightness is held apart from the colour, so 37 after 97 still draws
// bright until 22 or 0.
void Terminal::Sgr(const std::vector<int>& codes) {
    for (size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            // Here -1 means the terminal's default colour, which is distinct from black, 0.
            colour_ = bg_ = -1;
            intense_ = styled_ = false;
        } else if (code == 1 && kind_.intensityStays) {
            intense_ = true;
        } else if (code == 1 || code == 4 || code == 5 || code == 7) {
            styled_ = true;
        } else if (code == 22) {
            intense_ = false;
        } else if (code >= 30 && code <= 37) {
            colour_ = kDosOfAnsi[code - 30];
        } else if (code >= 90 && code <= 97) {
            // Code 93 gives 6 + 8 = 14 directly. Where intensity stays, it gives 6 and sets
            // intense_, and Glyph adds the 8 when drawing.
            colour_ = kDosOfAnsi[code - 90] + (kind_.intensityStays ? 0 : 8);
            if (kind_.intensityStays) intense_ = true;
        } else if (code >= 40 && code <= 47) {
            bg_ = kDosOfAnsi[code - 40];
        } else if (code == 39) {
            colour_ = -1;
        } else if (code == 49) {
            bg_ = -1;
        } else if ((code == 38 || code == 48) && !kind_.intensityStays && i + 4 < codes.size() &&
                   codes[i + 1] == 2) {
            const int colour = VgaColour(codes[i + 2], codes[i + 3], codes[i + 4]);
            // Backgrounds stop at 7, since the attribute's top bit is blink and not a bright
            // background.
            if (colour < 0 || (code == 48 && colour > 7)) Error("24-bit colour off the palette");
            (code == 38 ? colour_ : bg_) = colour;
            // Steps over the mode and the three channels, which would otherwise be read as codes
            // themselves; the loop's own increment passes the 38 or 48.
            i += 4;
        } else if ((code == 38 || code == 48) && !kind_.intensityStays && i + 2 < codes.size() &&
                   codes[i + 1] == 5) {
            const int colour = VgaColourOf256(codes[i + 2]);
            if (colour < 0 || (code == 48 && colour > 7)) Error("256-colour entry off the palette");
            (code == 38 ? colour_ : bg_) = colour;
            i += 2;
        } else {
            Error("SGR " + std::to_string(code));
        }
    }
}

// Wrapping is deferred: a glyph in column 80 leaves the cursor there, and only the next glyph
// moves to the following row. That lets a frame fill the bottom right cell without scrolling.
void Terminal::Glyph(std::string glyph) {
    if (wrapPending_) {
        wrapPending_ = false;
        column_ = 1;
        if (row_ == kScreenRows) {
            Error("scrolled");
        } else {
            ++row_;
        }
    }
    ModelCell& cell = cells_[static_cast<size_t>((row_ - 1) * kScreenColumns + column_ - 1)];
    cell.glyph = std::move(glyph);
    // A default foreground stays -1 even when intense. The 8 is never added twice, because
    // intense_ is set only on kinds whose colour_ stays below 8.
    cell.fg = colour_ >= 0 && intense_ ? colour_ + 8 : colour_;
    cell.bg = bg_;
    cell.styled = styled_;
    if (column_ == kScreenColumns) {
        wrapPending_ = true;
    } else {
        ++column_;
    }
}

// Both end columns are included. A kind that does not erase in colour gets a plain default cell,
// so a renderer relying on coloured erases shows up as differences there.
void Terminal::Erase(int row, int fromColumn, int toColumn) {
    for (int column = fromColumn; column <= toColumn; ++column) {
        ModelCell& cell = cells_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
        cell = ModelCell{};
        if (kind_.erasesInColour) {
            cell.fg = colour_;  // on the Linux console at normal intensity
            cell.bg = bg_;
        }
    }
}

std::string Differences(const Terminal& terminal, const platform::ScreenState& screen,
                        const platform::PointerCell& pointer, platform::GlyphMode glyphs) {
    std::ostringstream report;
    for (const std::string& error : terminal.errors()) report << "error: " << error << "\n";
    // Positions off the screen are brought to its nearest edge, for the cursor and for the pointer
    // alike.
    const int cursorRow = std::clamp(screen.row, 1, kScreenRows);
    const int cursorColumn = std::clamp(screen.column, 1, kScreenColumns);
    int shown = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            platform::Cell cell =
                screen.cells[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
            if (pointer.visible && std::clamp(pointer.row, 1, kScreenRows) == row &&
                std::clamp(pointer.column, 1, kScreenColumns) == column) {
                // Swaps each colour for its complement and leaves brightness and blink alone: 0x07
                // becomes 0x70. The cell is a copy, so the screen is untouched.
                cell.attr ^= 0x77;
            }
            const std::string glyph = glyphs == platform::GlyphMode::Utf8
                                          ? std::string(platform::Cp437Utf8(cell.ch))
                                          : std::string(1, platform::Cp437Ascii(cell.ch));
            const bool underCursor =
                screen.cursorShown && row == cursorRow && column == cursorColumn;
            const int fg = platform::AttrFg(cell.attr);
            const int bg = platform::AttrBg(cell.attr);
            const ModelCell& got = terminal.At(row, column);
            // A blank shows only its background, so an erase may leave any foreground. Under the
            // visible cursor the foreground is compared as well.
            const bool foregroundShows = glyph != " " || underCursor;
            if (got.glyph == glyph && got.bg == bg && !got.styled &&
                (!foregroundShows || got.fg == fg)) {
                continue;
            }
            // Counts each wrong cell but describes just the first five, so a badly wrong frame
            // still gives a readable failure.
            if (++shown <= 5) {
                report << row << "," << column << ": wanted '" << glyph << "' " << fg << " on "
                       << bg << ", shows '" << got.glyph << "' " << got.fg << " on " << got.bg
                       << (got.styled ? " styled" : "") << "\n";
            }
        }
    }
    if (shown > 5) report << "and " << shown - 5 << " cells more\n";
    if (terminal.cursorVisible() != screen.cursorShown) {
        report << "cursor " << (terminal.cursorVisible() ? "shown" : "hidden") << "\n";
    } else if (screen.cursorShown &&
               (terminal.cursorRow() != cursorRow || terminal.cursorColumn() != cursorColumn)) {
        report << "cursor at " << terminal.cursorRow() << "," << terminal.cursorColumn() << "\n";
    }
    return report.str();
}

}  // namespace model

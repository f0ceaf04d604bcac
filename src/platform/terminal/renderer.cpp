#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/console/cp437.h"

namespace platform {

namespace {

// DOS colour numbers run blue-green-red, ANSI ones red-green-blue.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int r, g, b;
};
constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr int kPastLastColumn = kScreenColumns + 1;

void AppendNumber(std::string& out, int n) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// A CSI sequence with one count, the count left out when it is 1 (the default).
void AppendCsiCount(std::string& out, int n, char final) {
    out += "\033[";
    if (n != 1) AppendNumber(out, n);
    out += final;
}

// "38;2;R;G;B" or "48;2;R;G;B": a palette colour as 24-bit foreground or background.
void AppendRgb(std::string& out, const char* prefix, int colour) {
    const Rgb& c = kVgaPalette[colour];
    out += prefix;
    AppendNumber(out, c.r);
    out += ';';
    AppendNumber(out, c.g);
    out += ';';
    AppendNumber(out, c.b);
}

void AppendForeground(std::string& out, int fg, ColourMode mode) {
    if (mode == ColourMode::TrueColour) {
        AppendRgb(out, "38;2;", fg);
    } else {
        AppendNumber(out, fg < 8 ? 30 + kAnsiOfDos[fg] : 90 + kAnsiOfDos[fg - 8]);
    }
}

void AppendBackground(std::string& out, int bg, ColourMode mode) {
    if (mode == ColourMode::TrueColour) {
        AppendRgb(out, "48;2;", bg);
    } else {
        AppendNumber(out, 40 + kAnsiOfDos[bg]);
    }
}

// The absolute move, with the defaults left out.
std::string AbsoluteMove(int row, int column) {
    std::string move = "\033[";
    if (row != 1 || column != 1) AppendNumber(move, row);
    if (column != 1) {
        move += ';';
        AppendNumber(move, column);
    }
    move += 'H';
    return move;
}

std::string VerticalMove(int rows) {
    std::string move;
    if (rows > 0) AppendCsiCount(move, rows, 'B');
    if (rows < 0) AppendCsiCount(move, -rows, 'A');
    return move;
}

std::string HorizontalMove(int from, int to) {
    std::string move;
    if (to > from) AppendCsiCount(move, to - from, 'C');
    // Backspaces are cheaper than a CSI for a short way back.
    if (to < from) {
        if (from - to <= 3) {
            move.assign(static_cast<size_t>(from - to), '\b');
        } else {
            AppendCsiCount(move, from - to, 'D');
        }
    }
    return move;
}

bool ContainsUtf8(std::string_view locale) {
    std::string lower;
    for (char c : locale) {
        if (c != '-')
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower.find("utf8") != std::string::npos;
}

}  // namespace

ColourMode ColourModeFor(std::string_view colorterm) {
    return colorterm == "truecolor" || colorterm == "24bit" ? ColourMode::TrueColour
                                                            : ColourMode::Ansi16;
}

GlyphMode GlyphModeFor(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    return ContainsUtf8(locale) ? GlyphMode::Utf8 : GlyphMode::Ascii;
}

std::string ColourSequence(uint8_t attr, ColourMode mode) {
    std::string out = "\033[";
    AppendForeground(out, AttrFg(attr), mode);
    out += ';';
    AppendBackground(out, AttrBg(attr), mode);
    if (AttrBlinks(attr)) out += ";5";
    out += 'm';
    return out;
}

Renderer::Renderer(ColourMode colours, GlyphMode glyphs) : colours_(colours), glyphs_(glyphs) {}

void Renderer::SetTerminalSize(int rows, int columns) {
    if (rows == terminalRows_ && columns == terminalColumns_) return;
    terminalRows_ = rows;
    terminalColumns_ = columns;
    Invalidate();
}

void Renderer::Invalidate() {
    valid_ = false;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    attrSent_ = -1;
    cursorVisible_ = -1;
}

void Renderer::ForceCursorVisible(bool forced) {
    cursorForced_ = forced;
}

void Renderer::SetAttr(uint8_t attr, std::string& out) {
    if (attrSent_ == attr) return;
    if (attrSent_ < 0) {
        out += ColourSequence(attr, colours_);
    } else {
        const auto sent = static_cast<uint8_t>(attrSent_);
        const bool fgChanged = AttrFg(sent) != AttrFg(attr);
        const bool bgChanged = AttrBg(sent) != AttrBg(attr);
        const bool blinkChanged = AttrBlinks(sent) != AttrBlinks(attr);
        out += "\033[";
        if (fgChanged) AppendForeground(out, AttrFg(attr), colours_);
        if (fgChanged && bgChanged) out += ';';
        if (bgChanged) AppendBackground(out, AttrBg(attr), colours_);
        if (blinkChanged) {
            if (fgChanged || bgChanged) out += ';';
            out += AttrBlinks(attr) ? "5" : "25";
        }
        out += 'm';
    }
    attrSent_ = attr;
}

void Renderer::PutGlyph(uint8_t ch, std::string& out) {
    if (glyphs_ == GlyphMode::Utf8) {
        out += Cp437Utf8(ch);
    } else {
        out += Cp437Ascii(ch);
    }
    ++cursorColumn_;
}

void Renderer::MoveTo(int row, int column, std::string& out) {
    if (cursorRow_ == row && cursorColumn_ == column) return;
    std::string best = AbsoluteMove(row, column);
    if (cursorRow_ > 0) {
        const int down = row - cursorRow_;
        if (cursorColumn_ != kPastLastColumn) {
            std::string relative = VerticalMove(down) + HorizontalMove(cursorColumn_, column);
            if (relative.size() < best.size()) best = std::move(relative);
        }
        // From column 1, LF moves down one row even where the tty adds a CR to it.
        std::string fromReturn = "\r";
        if (down > 0 && down <= 3) {
            fromReturn.append(static_cast<size_t>(down), '\n');
        } else {
            fromReturn += VerticalMove(down);
        }
        fromReturn += HorizontalMove(1, column);
        if (fromReturn.size() < best.size()) best = std::move(fromReturn);
    }
    out += best;
    cursorRow_ = row;
    cursorColumn_ = column;
}

bool Renderer::FillGapTo(int column, std::string& out) {
    if (cursorRow_ <= 0 || cursorColumn_ >= column || cursorColumn_ == kPastLastColumn) {
        return false;
    }
    // The move that rewriting would save: a forward CSI of at least 3 bytes.
    const int gap = column - cursorColumn_;
    if (gap > 3) return false;
    size_t bytes = 0;
    const size_t first = static_cast<size_t>((cursorRow_ - 1) * kScreenColumns + cursorColumn_ - 1);
    for (size_t i = first; i < first + static_cast<size_t>(gap); ++i) {
        if (sent_[i].attr != attrSent_) return false;
        bytes += glyphs_ == GlyphMode::Utf8 ? Cp437Utf8(sent_[i].ch).size() : 1;
    }
    std::string move;
    AppendCsiCount(move, gap, 'C');
    if (bytes > move.size()) return false;
    for (size_t i = first; i < first + static_cast<size_t>(gap); ++i) PutGlyph(sent_[i].ch, out);
    return true;
}

bool Renderer::TooSmall() const {
    return (terminalRows_ > 0 && terminalRows_ < kScreenRows) ||
           (terminalColumns_ > 0 && terminalColumns_ < kScreenColumns);
}

void Renderer::RenderNotice(std::string& out) {
    out += "\033[?25l\033[0m\033[H\033[2J";
    const size_t width = terminalColumns_ > 0 ? static_cast<size_t>(terminalColumns_) : 0;
    out += kTooSmallNotice.substr(0, std::min(width, kTooSmallNotice.size()));
    noticeShown_ = true;
    valid_ = true;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    attrSent_ = -1;
    cursorVisible_ = 0;
}

std::string Renderer::Render(const ScreenState& screen, const PointerCell& pointer) {
    std::string out;
    if (TooSmall()) {
        if (!valid_ || !noticeShown_) RenderNotice(out);
        return out;
    }

    Frame frame = screen.cells;
    if (pointer.visible) {
        const int row = std::clamp(pointer.row, 1, kScreenRows);
        const int column = std::clamp(pointer.column, 1, kScreenColumns);
        Cell& cell = frame[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
        cell.attr ^= 0x77;
    }

    const bool showCursor = screen.cursorShown || cursorForced_;
    // Hidden while drawing unless it is to stay shown, so it never flickers across.
    if (!showCursor && cursorVisible_ != 0) {
        out += "\033[?25l";
        cursorVisible_ = 0;
    }
    const bool whole = !valid_;
    if (whole) {
        out += "\033[0m\033[H\033[2J";
        cursorRow_ = 1;
        cursorColumn_ = 1;
        attrSent_ = -1;
        noticeShown_ = false;
    }
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const auto i = static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
            if (!whole && frame[i] == sent_[i]) continue;
            if (cursorRow_ != row || !FillGapTo(column, out)) MoveTo(row, column, out);
            SetAttr(frame[i].attr, out);
            PutGlyph(frame[i].ch, out);
            sent_[i] = frame[i];
        }
    }
    valid_ = true;

    if (showCursor) {
        MoveTo(std::clamp(screen.row, 1, kScreenRows), std::clamp(screen.column, 1, kScreenColumns),
               out);
        if (cursorVisible_ != 1) {
            out += "\033[?25h";
            cursorVisible_ = 1;
        }
    }
    return out;
}

std::string Renderer::Leave() {
    std::string out = "\033[0m";
    // Below the frame; on a terminal of 25 rows the LF scrolls the frame up by one.
    out += noticeShown_ ? "\r\n" : "\033[25H\r\n";
    out += "\033[?25h";
    Invalidate();
    return out;
}

}  // namespace platform

#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cctype>

#include "platform/console/cp437.h"
#include "platform/console/line_breaks.h"

namespace platform {

namespace {

// The tracked column after a glyph in the last column. The terminal's cursor still stands on that
// last column with its wrap pending, so steps counted from here would be off by one.
constexpr int kPastLastColumn = kScreenColumns + 1;

// A CSI sequence with one count, the count left out when it is 1 (the default).
void AppendCsiCount(std::string& out, int n, char final) {
    out += "\033[";
    if (n != 1) AppendNumber(out, n);
    out += final;
}

// Must agree with what AppendCsiCount writes, since costs are weighed with it: a count of 1 is
// left out and gives 3 bytes, 7 gives 4 and 40 gives 5. Counts above 999 are not allowed for.
size_t CsiCountSize(int n) {
    return n == 1 ? 3 : n < 10 ? 4 : n < 100 ? 5 : 6;
}

// The absolute move, with the defaults left out.
std::string AbsoluteMove(int row, int column) {
    // Row 1, column 1 gives ESC [ H and row 5, column 1 gives ESC [ 5 H. The row is written even
    // when it is 1 if a column follows.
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
    // One row up: a reverse index, which scrolls only at the top row, never left upward.
    if (rows == -1) move = "\033M";
    if (rows < -1) AppendCsiCount(move, -rows, 'A');
    return move;
}

std::string HorizontalMove(int from, int to) {
    std::string move;
    if (to > from) AppendCsiCount(move, to - from, 'C');
    // Backspaces are cheaper than a CSI for a short way back.
    if (to < from) {
        // Three backspaces take 3 bytes against 4 for the CSI; at four the sizes are equal and the
        // CSI is used.
        if (from - to <= 3) {
            move.assign(static_cast<size_t>(from - to), '\b');
        } else {
            AppendCsiCount(move, from - to, 'D');
        }
    }
    return move;
}

// The column set alone (CHA), the count left out for column 1.
std::string ColumnMove(int column) {
    std::string move;
    AppendCsiCount(move, column, 'G');
    return move;
}

// Case and hyphens are ignored, so "en_US.UTF-8" and "en_US.utf8" both match.
bool ContainsUtf8(std::string_view locale) {
    std::string lower;
    for (char c : locale) {
        if (c != '-')
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower.find("utf8") != std::string::npos;
}

// The colours and the blink, which a cell that shows a character needs as they are.
bool SameColours(uint8_t a, uint8_t b) {
    return AttrFg(a) == AttrFg(b) && AttrBg(a) == AttrBg(b) && AttrBlinks(a) == AttrBlinks(b);
}

// TERM names `family` or one of its variants ("xterm-256color", "linux-16color").
bool OfFamily(std::string_view term, std::string_view family) {
    return term.starts_with(family) && (term.size() == family.size() || term[family.size()] == '-');
}

}  // namespace

EraseMode EraseModeFor(std::string_view term) {
    // Those known to erase in the current background (terminfo's bce); the rest, GNU
    // screen among them, may show their default colours there.
    constexpr std::string_view kInColour[] = {
        "xterm", "linux", "tmux",  "rxvt",    "alacritty", "foot",    "kitty",
        "st",    "vte",   "gnome", "konsole", "putty",     "wezterm",
    };
    if (term.ends_with("-bce")) return EraseMode::InColour;
    for (std::string_view family : kInColour) {
        if (OfFamily(term, family)) return EraseMode::InColour;
    }
    return EraseMode::ToDefault;
}

GlyphMode GlyphModeFor(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
    // The first string that is not empty decides alone: lcAll "C" gives Ascii even when lang names
    // UTF-8.
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    return ContainsUtf8(locale) ? GlyphMode::Utf8 : GlyphMode::Ascii;
}

std::string WindowSizeRequest(int rows, int columns) {
    if (rows <= 0 || columns <= 0 || (rows >= kScreenRows && columns >= kScreenColumns)) return {};
    std::string request = "\033[8;";
    AppendNumber(request, std::max(rows, kScreenRows));
    request += ';';
    AppendNumber(request, std::max(columns, kScreenColumns));
    request += 't';
    return request;
}

Renderer::Renderer(ColourMode colours, GlyphMode glyphs, EraseMode erase)
    : colours_(colours), glyphs_(glyphs), erase_(erase) {
    for (int ch = 0; ch < 256; ++ch) {
        const auto c = static_cast<uint8_t>(ch);
        // Several codes can be drawn as a space, and which ones depends on the glyph mode. Such
        // cells can stand in for each other and be produced by an erase.
        blank_[c] = glyphs == GlyphMode::Utf8 ? Cp437Utf8(c) == " " : Cp437Ascii(c) == ' ';
    }
}

void Renderer::SetTerminalSize(int rows, int columns) {
    // An unchanged size must not invalidate, or repeated reports of it would redraw the whole
    // screen.
    if (rows == terminalRows_ && columns == terminalColumns_) return;
    terminalRows_ = rows;
    terminalColumns_ = columns;
    Invalidate();
}

// Forgets all that was assumed about the terminal. Row 0 makes the next move absolute, attrSent_
// -1 makes the next colour change start with a reset, and cursorVisible_ -1 matches neither hidden
// nor shown. sent_ is left stale, since Clear refills it before it is compared again.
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
    if (attrSent_ >= 0 && SameColours(static_cast<uint8_t>(attrSent_), attr)) return;
    if (attrSent_ < 0) {
        // "0;" first: off with what another program may have left on (bold, reverse).
        out += "\033[0;";
        AppendColours(out, attr, colours_);
        out += 'm';
    } else {
        const auto sent = static_cast<uint8_t>(attrSent_);
        const bool fgChanged = AttrFg(sent) != AttrFg(attr);
        const bool bgChanged = AttrBg(sent) != AttrBg(attr);
        const bool blinkChanged = AttrBlinks(sent) != AttrBlinks(attr);
        std::string changes = "\033[";
        // On the Linux console a normal foreground after a bright one needs its intensity off.
        if (fgChanged && colours_ == ColourMode::LinuxConsole && AttrFg(attr) < 8 &&
            AttrFg(sent) >= 8) {
            changes += "22;";
        }
        if (fgChanged) AppendForeground(changes, AttrFg(attr), colours_);
        if (fgChanged && bgChanged) changes += ';';
        if (bgChanged) AppendBackground(changes, AttrBg(attr), colours_);
        if (blinkChanged) {
            if (fgChanged || bgChanged) changes += ';';
            changes += AttrBlinks(attr) ? "5" : "25";
        }
        changes += 'm';
        // Or everything off (an empty first parameter is 0) and the colours anew, when that
        // is shorter (the intensity off and both colours changed).
        std::string anew = "\033[;";
        AppendColours(anew, attr, colours_);
        anew += 'm';
        out += anew.size() < changes.size() ? anew : changes;
    }
    attrSent_ = attr;
}

// Advances the tracked column but leaves sent_ alone; the caller must record the cell.
void Renderer::PutGlyph(uint8_t ch, std::string& out) {
    if (glyphs_ == GlyphMode::Utf8) {
        out += Cp437Utf8(ch);
    } else {
        out += Cp437Ascii(ch);
    }
    ++cursorColumn_;
}

std::string Renderer::CheapestMove(int fromRow, int fromColumn, int toRow, int toColumn) const {
    if (fromRow == toRow && fromColumn == toColumn) return {};
    std::string best = AbsoluteMove(toRow, toColumn);
    if (fromRow <= 0) return best;
    const int down = toRow - fromRow;
    if (fromColumn != kPastLastColumn) {
        std::string relative = VerticalMove(down) + HorizontalMove(fromColumn, toColumn);
        if (relative.size() < best.size()) best = std::move(relative);
    }
    // From column 1, LF moves down one row even where the tty adds a CR to it.
    const std::string rows =
        down > 0 && down <= 3 ? std::string(static_cast<size_t>(down), '\n') : VerticalMove(down);
    std::string fromReturn = (fromColumn == 1 ? "" : "\r") + rows + HorizontalMove(1, toColumn);
    if (fromReturn.size() < best.size()) best = std::move(fromReturn);
    // Or the column set after the rows, whatever LF did to it (not from past the last
    // column, where terminals differ).
    if (fromColumn != kPastLastColumn) {
        std::string byColumn = rows + ColumnMove(toColumn);
        if (byColumn.size() < best.size()) best = std::move(byColumn);
    }
    return best;
}

void Renderer::MoveTo(int row, int column, std::string& out) {
    out += CheapestMove(cursorRow_, cursorColumn_, row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Rewrites the cells between the cursor and column instead of moving over them. The cursor must
// already be in the target row. On false nothing has been written and the caller has to move; that
// includes a cursor already at column, where the move is empty.
bool Renderer::FillGapTo(const Frame& frame, int column, std::string& out) {
    if (cursorRow_ <= 0 || cursorColumn_ >= column || cursorColumn_ == kPastLastColumn ||
        attrSent_ < 0) {
        return false;
    }
    // The move that rewriting would save: a forward CSI of at least 3 bytes.
    const int gap = column - cursorColumn_;
    if (gap > 3) return false;
    const auto attr = static_cast<uint8_t>(attrSent_);
    size_t bytes = 0;
    const size_t first = static_cast<size_t>((cursorRow_ - 1) * kScreenColumns + cursorColumn_ - 1);
    for (size_t i = first; i < first + static_cast<size_t>(gap); ++i) {
        // The glyph on the terminal is repeated in the colours now active, so it must still look
        // as the frame wants in those colours.
        if (!Shows(Cell{sent_[i].ch, attr}, frame[i], static_cast<int>(i) == cursorCell_)) {
            return false;
        }
        bytes += glyphs_ == GlyphMode::Utf8 ? Cp437Utf8(sent_[i].ch).size() : 1;
    }
    // One 3-byte UTF-8 glyph equals the 3-byte move and is accepted; two of them take 6 bytes
    // against 4 and are not.
    if (bytes > CsiCountSize(gap)) return false;
    for (size_t i = first; i < first + static_cast<size_t>(gap); ++i) {
        PutGlyph(sent_[i].ch, out);
        sent_[i].attr = attr;
    }
    return true;
}

// Whether held already looks like wanted. Any blank matches any other, and its foreground is
// ignored unless exact is set, which callers do for the cell under the cursor, where the
// foreground can show.
bool Renderer::Shows(const Cell& held, const Cell& wanted, bool exact) const {
    const bool blank = Blank(wanted.ch);
    if (blank ? !Blank(held.ch) : held.ch != wanted.ch) return false;
    return blank && !exact ? AttrBg(held.attr) == AttrBg(wanted.attr)
                           : SameColours(held.attr, wanted.attr);
}

bool Renderer::Unchanged(const Frame& frame, size_t i) const {
    return sent_[i] == frame[i] || Shows(sent_[i], frame[i], static_cast<int>(i) == cursorCell_);
}

size_t Renderer::NextChange(const Frame& frame, size_t i) const {
    while (i < frame.size() && Unchanged(frame, i)) ++i;
    return i;
}

// The attribute to record for erased cells, so that sent_ matches the terminal: on the Linux
// console foreground 12 is recorded as 4.
uint8_t Renderer::Erased(uint8_t attr) const {
    // The Linux console erases at normal intensity.
    const int fg = colours_ == ColourMode::LinuxConsole ? AttrFg(attr) & 7 : AttrFg(attr);
    return MakeAttr(fg, AttrBg(attr));
}

// How many cells from column on to erase, or 0 when writing spaces costs no more. The background
// must already be set, as the erase takes it. The cursor's cell ends a run because its foreground
// matters too.
int Renderer::ErasableCells(const Frame& frame, int row, int column) const {
    const auto first = static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
    auto erasable = [&](size_t i) {
        return static_cast<int>(i) != cursorCell_ && Blank(frame[i].ch) &&
               AttrBg(frame[i].attr) == AttrBg(frame[first].attr);
    };
    if (erase_ != EraseMode::InColour || !erasable(first)) return 0;
    int end = column;   // the run of blanks in this background ends here
    int last = column;  // the last of them to be drawn
    for (size_t i = first + 1; end < kScreenColumns && erasable(i); ++i) {
        ++end;
        if (!Unchanged(frame, i)) last = end;
    }
    const bool toRowEnd = end == kScreenColumns;
    // A run reaching the row's end is erased whole, as that takes no count; any other stops at its
    // last changed cell.
    const int cells = toRowEnd ? kScreenColumns - column + 1 : last - column + 1;
    // After an erase the cursor stays; after writing it stands past the last blank.
    const size_t next = NextChange(frame, first + static_cast<size_t>(last - column + 1));
    size_t eraseMove = 0;
    size_t writeMove = 0;
    if (next < frame.size()) {
        const int nextRow = static_cast<int>(next) / kScreenColumns + 1;
        const int nextColumn = static_cast<int>(next) % kScreenColumns + 1;
        eraseMove = CheapestMove(row, column, nextRow, nextColumn).size();
        writeMove = CheapestMove(row, last + 1, nextRow, nextColumn).size();
    }
    const size_t erase = (toRowEnd ? 3 : CsiCountSize(cells)) + eraseMove;
    // Each blank costs one byte to write. Twenty in mid-row with a change right after them cost 5
    // + 5 bytes to erase and step over, against 20, so they are erased. Ten cost 10 either way and
    // are written.
    return erase < static_cast<size_t>(last - column + 1) + writeMove ? cells : 0;
}

uint8_t Renderer::BlankColours(const Frame& frame, size_t i) const {
    const uint8_t bg = AttrBg(frame[i].attr);
    const size_t rowEnd = (i / kScreenColumns + 1) * kScreenColumns;
    for (size_t j = i + 1; j < rowEnd && AttrBg(frame[j].attr) == bg; ++j) {
        if (Unchanged(frame, j)) continue;
        // One colour change then serves the blanks and that glyph.
        if (!Blank(frame[j].ch) || static_cast<int>(j) == cursorCell_) return frame[j].attr;
    }
    const auto sent = static_cast<uint8_t>(attrSent_);
    return static_cast<uint8_t>((sent & ~0x70) | (bg << 4));
}

bool Renderer::TooSmall() const {
    // A size of 0 means unknown and counts as large enough.
    return (terminalRows_ > 0 && terminalRows_ < kScreenRows) ||
           (terminalColumns_ > 0 && terminalColumns_ < kScreenColumns);
}

void Renderer::RenderNotice(std::string& out) {
    out += "\033[?25l\033[0m\033[H\033[2J";
    // In lines that fit the window, broken at blanks (a word wider than the window is cut),
    // as many as it has rows.
    const size_t width =
        terminalColumns_ > 0 ? static_cast<size_t>(terminalColumns_) : kTooSmallNotice.size();
    const size_t rows = static_cast<size_t>(terminalRows_ > 0 ? terminalRows_ : kScreenRows);
    const std::vector<std::string_view> lines = BreakAtBlanks(kTooSmallNotice, width);
    for (size_t i = 0; i < lines.size() && i < rows; ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    noticeShown_ = true;
    valid_ = true;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    attrSent_ = -1;
    cursorVisible_ = 0;
}

// Starts a full redraw with an erase that already gets as many cells right as possible. If no cell
// is blank, or the terminal does not erase in colour, the first cell's attribute serves.
void Renderer::Clear(const Frame& frame, std::string& out) {
    // The background most blanks have, in the colours of the first of them.
    uint8_t attr = frame[0].attr;
    if (erase_ == EraseMode::InColour) {
        std::array<int, 8> blanks{};
        for (const Cell& cell : frame) {
            if (Blank(cell.ch)) ++blanks[static_cast<size_t>(AttrBg(cell.attr))];
        }
        const auto bg = std::max_element(blanks.begin(), blanks.end()) - blanks.begin();
        const auto first = std::find_if(frame.begin(), frame.end(), [&](const Cell& cell) {
            return Blank(cell.ch) && AttrBg(cell.attr) == bg;
        });
        if (first != frame.end()) attr = first->attr;
    }
    attrSent_ = -1;
    SetAttr(attr, out);
    out += "\033[H\033[2J";
    // Holds only where the terminal erases in colour; otherwise Render ignores this record during
    // the first pass and draws every cell.
    sent_.fill(Cell{' ', Erased(attr)});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    noticeShown_ = false;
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
    cursorCell_ = showCursor ? (std::clamp(screen.row, 1, kScreenRows) - 1) * kScreenColumns +
                                   std::clamp(screen.column, 1, kScreenColumns) - 1
                             : -1;
    // Hidden while drawing unless it is to stay shown, so it never flickers across.
    if (!showCursor && cursorVisible_ != 0) {
        out += "\033[?25l";
        cursorVisible_ = 0;
    }
    // A clear in the default colours leaves nothing the frame wants.
    const bool known = valid_ || erase_ == EraseMode::InColour;
    if (!valid_) {
        Clear(frame, out);
        DrawRows(frame, known, false, out);
    } else {
        // The rows that changed from the top down, or from the bottom up when that costs
        // less (a highlight moving up leaves the cursor below it).
        Renderer upward = *this;
        std::string upwardOut = out;
        upward.DrawRows(frame, known, true, upwardOut);
        DrawRows(frame, known, false, out);
        if (upwardOut.size() < out.size()) {
            *this = upward;
            out = std::move(upwardOut);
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

void Renderer::DrawRows(const Frame& frame, bool known, bool upward, std::string& out) {
    for (int step = 1; step <= kScreenRows; ++step) {
        const int row = upward ? kScreenRows + 1 - step : step;
        for (int column = 1; column <= kScreenColumns;) {
            const auto i = static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
            if (known && Unchanged(frame, i)) {
                ++column;
                continue;
            }
            if (cursorRow_ != row || !FillGapTo(frame, column, out)) MoveTo(row, column, out);
            const Cell& cell = frame[i];
            // A blank needs only its background, except under the terminal's cursor.
            const bool anyForeground = Blank(cell.ch) && static_cast<int>(i) != cursorCell_;
            if (!anyForeground || attrSent_ < 0) {
                SetAttr(cell.attr, out);
            } else if (AttrBg(static_cast<uint8_t>(attrSent_)) != AttrBg(cell.attr)) {
                SetAttr(BlankColours(frame, i), out);
            }
            if (const int cells = ErasableCells(frame, row, column); cells > 0) {
                if (column + cells > kScreenColumns) {
                    out += "\033[K";
                } else {
                    AppendCsiCount(out, cells, 'X');
                }
                const Cell erased{' ', Erased(static_cast<uint8_t>(attrSent_))};
                std::fill_n(sent_.begin() + static_cast<ptrdiff_t>(i), cells, erased);
                column += cells;
                continue;
            }
            PutGlyph(cell.ch, out);
            sent_[i] = Cell{cell.ch, static_cast<uint8_t>(attrSent_)};
            ++column;
        }
    }
}

std::string Renderer::Leave() {
    std::string out = "\033[0m";
    // Below the frame; on a terminal of 25 rows the LF scrolls the frame up by one.
    out += noticeShown_ ? "\r\n" : "\033[25H\r\n";
    out += "\033[?25h";
    // The shell or another program may write next, so a later Render has to start from a clear.
    Invalidate();
    return out;
}

}  // namespace platform

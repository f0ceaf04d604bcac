// Turns the screen buffer into terminal output: it keeps the frame it sent last and
// returns only the bytes that bring the terminal to the current frame. Pure: the caller
// writes the bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console/screen.h"
#include "platform/terminal/colours.h"

namespace platform {

enum class GlyphMode {
    Utf8,   // the CP437 glyphs as Unicode
    Ascii,  // readable ASCII stand-ins
};

// How the terminal fills the cells it erases (ED, EL, ECH).
enum class EraseMode {
    InColour,   // in the current background, as xterm, the Linux console and tmux do
    ToDefault,  // in its default colours, as GNU screen does: blanks are written out
};

// From the environment as the terminal sees it: TERM for erasing, and the first set of
// LC_ALL, LC_CTYPE and LANG for the glyphs (ColourModeFor gives the colours).
EraseMode EraseModeFor(std::string_view term);
GlyphMode GlyphModeFor(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

// The window-size request of xterm and the terminals that follow it (CSI 8 ; rows ;
// columns t) that makes a window of `rows` by `columns` at least as large as the screen,
// and no smaller in either; nothing when it is (or its size is unknown, 0).
std::string WindowSizeRequest(int rows, int columns);

// The mouse pointer as the renderer draws it: the cell's attribute XOR 0x77.
struct PointerCell {
    bool visible = false;
    int row = 1;     // 1 to 25
    int column = 1;  // 1 to 80
};

class Renderer {
  public:
    explicit Renderer(ColourMode colours = ColourMode::Ansi16, GlyphMode glyphs = GlyphMode::Utf8,
                      EraseMode erase = EraseMode::InColour);

    // The terminal's size in cells (0 when unknown: taken as large enough). A change
    // redraws everything, or the notice when the window is smaller than the screen.
    void SetTerminalSize(int rows, int columns);
    // The window is smaller than the screen: the notice stands in its place.
    bool TooSmall() const;
    // The next frame is sent whole: at start, after a resize or a resume, on Ctrl+L, and
    // when someone else wrote to the terminal.
    void Invalidate();
    // Keeps the terminal's cursor shown whatever the screen says (a child program has the
    // terminal's input).
    void ForceCursorVisible(bool forced);

    // The bytes from the last frame sent to this one; empty when nothing changed.
    std::string Render(const ScreenState& screen, const PointerCell& pointer);
    // The bytes that hand the terminal back to the shell: colours reset, the cursor shown
    // on the line below the frame, which stays. The next frame is sent whole.
    std::string Leave();

    // The notice shown while the window is too small.
    static constexpr std::string_view kTooSmallNotice =
        "Please make the window at least 80 x 25 to see Warpdeck.";

  private:
    using Frame = std::array<Cell, kScreenRows * kScreenColumns>;

    void RenderNotice(std::string& out);
    // Clears in the colours most of the frame's blanks have, which leaves them drawn.
    void Clear(const Frame& frame, std::string& out);
    // The changed cells of every row, the rows from the top down or from the bottom up.
    void DrawRows(const Frame& frame, bool known, bool upward, std::string& out);
    // The cheapest way from one cell to another; the cursor's row 0 means unknown.
    std::string CheapestMove(int fromRow, int fromColumn, int toRow, int toColumn) const;
    void MoveTo(int row, int column, std::string& out);
    void SetAttr(uint8_t attr, std::string& out);
    void PutGlyph(uint8_t ch, std::string& out);
    // Rewriting the unchanged cells up to `column` on the cursor's row, when that is
    // cheaper than a cursor move there.
    bool FillGapTo(const Frame& frame, int column, std::string& out);

    // The glyph sent for `ch` is a space.
    bool Blank(uint8_t ch) const { return blank_[ch]; }
    // A cell the terminal holds looks like the one wanted: a blank's foreground shows only
    // under the terminal's cursor (`exact`).
    bool Shows(const Cell& held, const Cell& wanted, bool exact) const;
    bool Unchanged(const Frame& frame, size_t i) const;
    // The first cell from `i` on that has to be drawn, or the frame's size.
    size_t NextChange(const Frame& frame, size_t i) const;
    // How many cells from this changed blank on an erase (ECH, or EL to the row's end)
    // should clear, 0 when writing the blanks is cheaper; it never reaches past a glyph, a
    // change of background or the cursor's cell.
    int ErasableCells(const Frame& frame, int row, int column) const;
    // The colours a blank drawn at `i` takes: the background it needs, and the foreground
    // of the next glyph drawn in that background on its row, or the one sent already.
    uint8_t BlankColours(const Frame& frame, size_t i) const;
    // What an erase leaves in a cell when `attr` is in force.
    uint8_t Erased(uint8_t attr) const;

    ColourMode colours_;
    GlyphMode glyphs_;
    EraseMode erase_;
    std::array<bool, 256> blank_{};  // by CP437 code: the glyph sent is a space
    Frame sent_{};                   // what the terminal holds, pointer included
    bool valid_ = false;             // false: the next frame is sent whole
    bool noticeShown_ = false;       // the terminal shows the too-small notice, not the screen
    int terminalRows_ = 0;           // 0: unknown
    int terminalColumns_ = 0;
    // Where the terminal's cursor stands, 0 when unknown. Column 81 means just past the
    // last column: the terminal may wrap on the next character, so only CR or an
    // absolute move leaves it reliably.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    int attrSent_ = -1;       // the attribute the terminal draws with, -1 when unknown
    int cursorVisible_ = -1;  // -1 unknown, 0 hidden, 1 shown
    bool cursorForced_ = false;
    int cursorCell_ = -1;  // the cell under the shown terminal cursor in this frame, or -1
};

}  // namespace platform

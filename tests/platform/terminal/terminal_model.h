// A small model of the terminals the renderer writes for: it takes the renderer's bytes and
// keeps the cells they leave, so that tests can check what a user would see. It knows only
// the sequences the renderer may send; anything else, a scroll, or a relative move while a
// wrap is pending (where terminals disagree) is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen.h"
#include "platform/terminal/renderer.h"

namespace model {

struct TerminalKind {
    // ED, EL and ECH fill with the current colours (xterm, the Linux console); otherwise
    // with the defaults (GNU screen).
    bool erasesInColour = true;
    // The Linux console: 90-97 and 1 turn on an intensity that only 0 and 22 turn off, 30-37
    // keep it, and an erase is at normal intensity.
    bool intensityStays = false;
};

inline constexpr TerminalKind kXterm{};
inline constexpr TerminalKind kLinuxConsole{true, true};
inline constexpr TerminalKind kGnuScreen{false, false};

struct ModelCell {
    std::string glyph = " ";  // the character as sent, UTF-8 or ASCII
    int fg = -1;              // 0-15, or -1 for the terminal's default
    int bg = -1;              // 0-7, or -1
    bool styled = false;      // drawn bold, underlined, blinking or reversed
};

class Terminal {
  public:
    explicit Terminal(TerminalKind kind = kXterm);

    void Feed(std::string_view bytes);
    // Another program's output: text in odd colours and attributes, left in force.
    void Scribble();

    const ModelCell& At(int row, int column) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    // What went wrong while feeding, in order; empty when all was understood.
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    void Control(char c);
    void Csi(std::string_view parameters, char final);
    void Sgr(const std::vector<int>& codes);
    void Glyph(std::string glyph);
    void Erase(int row, int fromColumn, int toColumn);
    void Error(std::string what);

    TerminalKind kind_;
    std::vector<ModelCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;  // a glyph went into column 80; the next one wraps
    bool cursorVisible_ = true;
    int colour_ = -1;  // 30-37 / 90-97 as a colour 0-15, -1 default
    int bg_ = -1;
    bool intense_ = false;  // the Linux console's intensity
    bool styled_ = false;
    std::string pending_;  // an escape sequence or UTF-8 character cut off by the feed
    std::vector<std::string> errors_;
};

// The cells where the terminal does not show what the screen and the pointer say, described
// for a failure message (a few of them); empty when it shows all of them. A blank's
// foreground counts only under a shown terminal cursor, whose place is checked too.
std::string Differences(const Terminal& terminal, const platform::ScreenState& screen,
                        const platform::PointerCell& pointer, platform::GlyphMode glyphs);

}  // namespace model

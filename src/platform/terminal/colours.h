// The colours of the screen as terminals take them: SGR sequences for the DOS attributes
// in each colour mode. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class ColourMode {
    Ansi16,        // the 16 ANSI colours, bright foregrounds as 90-97
    Xterm256,      // the nearest entries of xterm's 256 colours, past the first 16 (which
                   // each terminal sets as it likes): grey is the VGA grey, not ANSI white
    TrueColour,    // the exact VGA palette as 24-bit colour
    LinuxConsole,  // the 16 colours of the Linux console, where 90-97 also turn on an
                   // intensity that stays until SGR 22, whatever 30-37 say after them
};

// From the environment as the terminal sees it: COLORTERM saying truecolor or 24bit for
// 24-bit colour, TERM ending in -256color for 256 colours, the Linux console's own 16
// (which are the VGA palette; its 24-bit ones are only approximations) before either.
// GNU screen (`gnuScreen`) drops 24-bit colours, whatever COLORTERM the terminal it runs in
// left behind.
ColourMode ColourModeFor(std::string_view colorterm, std::string_view term, bool gnuScreen = false);

// GNU screen's own windows: STY, or TERM of its family outside tmux (which may say
// "screen" too, and sets TMUX).
bool InGnuScreen(std::string_view term, std::string_view sty, std::string_view tmux);

// The entry of xterm's 256 colours sent for a DOS colour (0-15) in Xterm256.
int Xterm256Of(int dosColour);

// The SGR sequence that sets an attribute's colours and blink, all of it.
std::string ColourSequence(uint8_t attr, ColourMode mode);
// Its parameters only ("30;47;5"), for a longer sequence.
void AppendColours(std::string& out, uint8_t attr, ColourMode mode);
// One colour's parameters: a foreground (0-15) or a background (0-7).
void AppendForeground(std::string& out, int fg, ColourMode mode);
void AppendBackground(std::string& out, int bg, ColourMode mode);
// The bytes without their SGR sequences: the drawing itself, which is the same in every
// colour mode.
std::string WithoutColours(std::string_view bytes);

// `n` in decimal.
void AppendNumber(std::string& out, int n);

}  // namespace platform

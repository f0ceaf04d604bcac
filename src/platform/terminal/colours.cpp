/*
 * Turns DOS screen attributes into the SGR colour parameters a terminal takes, in one of four
 * colour modes. The mode is picked from environment strings passed in as arguments, and the same
 * mode then goes to the append functions, which add to the caller's string without clearing it. A
 * full sequence is a foreground, a background and an optional blink between ESC [ and m. Nothing
 * here keeps state between calls: the tables are constants, the 256-colour one worked out at
 * compile time.
 */
#include "platform/terminal/colours.h"

#include <array>
#include <charconv>

#include "platform/console/screen.h"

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

// xterm's entries 16 to 255: a cube of 6 levels per channel, then 24 greys.
constexpr int kCubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// Valid for 16 to 255 only. Index 130 is cube 114, so levels 3, 1, 0: AF 5F 00.
constexpr Rgb Xterm256Rgb(int index) {
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    const int cube = index - 16;
    return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

constexpr int DistanceSquared(const Rgb& a, const Rgb& b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Index 130 wins for brown (AA 55 00) with a squared distance of 25 + 100 + 0 = 125.
constexpr std::array<int, 16> kXterm256OfVga = [] {
    std::array<int, 16> nearest{};
    for (int colour = 0; colour < 16; ++colour) {
        int best = 16;
        for (int index = 17; index < 256; ++index) {
            // Strictly less, so on a tie the lowest index stays.
            if (DistanceSquared(Xterm256Rgb(index), kVgaPalette[colour]) <
                DistanceSquared(Xterm256Rgb(best), kVgaPalette[colour])) {
                best = index;
            }
        }
        nearest[static_cast<size_t>(colour)] = best;
    }
    return nearest;
}();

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

// TERM names `family` or one of its variants ("linux-16color").
bool OfFamily(std::string_view term, std::string_view family) {
    // The size test comes first, so the character after the family name is read only when there is
    // one; "linuxfoo" does not match.
    return term.starts_with(family) && (term.size() == family.size() || term[family.size()] == '-');
}

}  // namespace

void AppendNumber(std::string& out, int n) {
    // Room for the longest int, "-2147483648", at 11 characters; to_chars writes no terminator.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

ColourMode ColourModeFor(std::string_view colorterm, std::string_view term, bool gnuScreen) {
    if (OfFamily(term, "linux")) return ColourMode::LinuxConsole;
    if (!gnuScreen && (colorterm == "truecolor" || colorterm == "24bit")) {
        return ColourMode::TrueColour;
    }
    // Under GNU screen a truecolor COLORTERM falls through to here, so TERM alone decides:
    // "screen-256color" gives Xterm256, "screen" gives Ansi16.
    return term.ends_with("-256color") ? ColourMode::Xterm256 : ColourMode::Ansi16;
}

bool InGnuScreen(std::string_view term, std::string_view sty, std::string_view tmux) {
    const bool screenTerm =
        term == "screen" || term.starts_with("screen.") || term.starts_with("screen-");
    // A non-empty STY settles it even when TMUX is set; TMUX only overrules the guess from TERM.
    return !sty.empty() || (screenTerm && tmux.empty());
}

int Xterm256Of(int dosColour) {
    return kXterm256OfVga[static_cast<size_t>(dosColour & 15)];
}

void AppendForeground(std::string& out, int fg, ColourMode mode) {
    switch (mode) {
        case ColourMode::TrueColour:
            AppendRgb(out, "38;2;", fg);
            break;
        case ColourMode::Xterm256:
            out += "38;5;";
            AppendNumber(out, Xterm256Of(fg));
            break;
        case ColourMode::Ansi16:
        case ColourMode::LinuxConsole:
            // Light red, DOS 12, is 90 + kAnsiOfDos[4] = 91; plain red, DOS 4, is 31.
            AppendNumber(out, fg < 8 ? 30 + kAnsiOfDos[fg] : 90 + kAnsiOfDos[fg - 8]);
            break;
    }
}

void AppendBackground(std::string& out, int bg, ColourMode mode) {
    switch (mode) {
        case ColourMode::TrueColour:
            AppendRgb(out, "48;2;", bg);
            break;
        case ColourMode::Xterm256:
            out += "48;5;";
            AppendNumber(out, Xterm256Of(bg));
            break;
        case ColourMode::Ansi16:
        case ColourMode::LinuxConsole:
            // `bg` must be 0 to 7, as the table has no bright half.
            AppendNumber(out, 40 + kAnsiOfDos[bg]);
            break;
    }
}

void AppendColours(std::string& out, uint8_t attr, ColourMode mode) {
    AppendForeground(out, AttrFg(attr), mode);
    out += ';';
    AppendBackground(out, AttrBg(attr), mode);
    if (AttrBlinks(attr)) out += ";5";
}

// Foreground 14 on background 1 without blink in Ansi16 gives ESC [93;44m.
std::string ColourSequence(uint8_t attr, ColourMode mode) {
    std::string out = "\033[";
    AppendColours(out, attr, mode);
    out += 'm';
    return out;
}

std::string WithoutColours(std::string_view bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size();) {
        if (bytes.substr(at, 2) == "\033[") {
            size_t end = at + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
            // Only a sequence ending in m is skipped. For any other, or one cut off by the end of
            // the input, just the ESC is copied below and the scan goes on from the next byte, so
            // cursor moves come through whole.
            if (end < bytes.size() && bytes[end] == 'm') {
                at = end + 1;
                continue;
            }
        }
        out += bytes[at++];
    }
    return out;
}

}  // namespace platform

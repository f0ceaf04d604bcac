/*
 * Checks the escape sequences that set a DOS text attribute's colours in the 16-colour, 256-colour
 * and true-colour modes, and how environment values pick the colour, erase and glyph modes. An
 * attribute from MakeAttr goes through ColourSequence, and the result is either compared as an
 * exact string or, for the 256 colours, taken apart again. There, Entries reads the palette
 * numbers back, Xterm256 turns them into RGB, and Contrast measures how well a pair can be read.
 * The mode functions get their environment values as arguments, so these tests neither read nor
 * change the real environment.
 */
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/console/screen.h"
#include "platform/terminal/renderer.h"

namespace {

using platform::ColourMode;
using platform::EraseMode;
using platform::GlyphMode;

TEST(Colours, SixteenColoursMapDosToAnsi) {
    // Indexed by DOS colour. DOS has blue in bit 0 and red in bit 2, ANSI the other way round, so
    // 1 and 4 swap: DOS 1 is 34 and DOS 4 is 31. From 8 on come the bright codes, 90 to 97.
    const int ansiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int fg = 0; fg < 16; ++fg) {
        // Backgrounds stop at 7, since the top bit of the attribute asks for blinking instead of a
        // bright background.
        for (int bg = 0; bg < 8; ++bg) {
            // A background code is the foreground code plus 10: yellow on blue, 14 on 1, is 93 and
            // 34 + 10, so "93;44".
            const std::string expected = "\x1b[" + std::to_string(ansiForeground[fg]) + ";" +
                                         std::to_string(ansiForeground[bg] + 10) + "m";
            EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(fg, bg), ColourMode::Ansi16),
                      expected)
                << fg << " on " << bg;
        }
    }
}

TEST(Colours, TrueColourIsTheVgaPalette) {
    EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(14, 1), ColourMode::TrueColour),
              "\x1b[38;2;255;255;85;48;2;0;0;170m");
    // Colour 6 is the odd one of the palette: brown, with green halved to 85, not the dark yellow
    // 170, 170, 0.
    EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(6, 7), ColourMode::TrueColour),
              "\x1b[38;2;170;85;0;48;2;170;170;170m");
}

// xterm's entry as the terminal shows it: a cube of six levels, then 24 greys.
struct Rgb {
    double r, g, b;
};
// Takes 16 to 255; below 16 the cube arithmetic would index before the table. Entry 231 is 215
// past the start, which gives levels 5, 5, 5, or white; entry 248 is a grey of 8 + 10 * 16 = 168.
Rgb Xterm256(int index) {
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const double grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    return {static_cast<double>(levels[(index - 16) / 36]),
            static_cast<double>(levels[(index - 16) / 6 % 6]),
            static_cast<double>(levels[(index - 16) % 6])};
}

// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double Contrast(const Rgb& a, const Rgb& b) {
    const auto luminance = [](const Rgb& c) {
        // Undoes the gamma of one channel, since luminance is a weighted sum of linear light, not
        // of the stored values.
        const auto linear = [](double v) {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger on top makes the order of the arguments irrelevant. The 0.05 keeps black
    // from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The entries a colour sequence of the 256 colours names: foreground, background.
std::pair<int, int> Entries(const std::string& sequence) {
    // A number that sscanf does not reach stays -1, which no palette entry has, so a sequence of
    // another form fails the check for entries from 16 on.
    int fg = -1;
    int bg = -1;
    std::sscanf(sequence.c_str(), "\x1b[38;5;%d;48;5;%dm", &fg, &bg);
    return {fg, bg};
}

// In 256 colours each VGA colour is an entry of its own past the terminal's 16, within a
// few steps of the VGA one; so the status panel's hot letters, bright white on grey, read
// (a contrast of 2.38 : 1, where ANSI white on the 16 colours' grey gives 1.26 : 1).
TEST(Colours, TwoHundredFiftySixColoursAreTheNearestToTheVgaPalette) {
    const double vga[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                               {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                               {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                               {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    // Collects the foreground entries; two colours sharing one would leave fewer than 16 here.
    std::set<int> entries;
    for (int colour = 0; colour < 16; ++colour) {
        const auto [fg, bg] = Entries(
            platform::ColourSequence(platform::MakeAttr(colour, colour & 7), ColourMode::Xterm256));
        EXPECT_GE(fg, 16) << colour;
        // The background must not depend on the foreground it is paired with, so it is compared
        // with the same background under black.
        EXPECT_EQ(bg, Entries(platform::ColourSequence(platform::MakeAttr(0, colour & 7),
                                                       ColourMode::Xterm256))
                          .second);
        const Rgb shown = Xterm256(fg);
        // The distance is the sum of the three channel differences. Brown, 170, 85, 0, against a
        // cube entry of 175, 95, 0 would be 5 + 10 + 0 = 15.
        EXPECT_LE(std::abs(shown.r - vga[colour][0]) + std::abs(shown.g - vga[colour][1]) +
                      std::abs(shown.b - vga[colour][2]),
                  30)
            << colour;
        entries.insert(fg);
    }
    EXPECT_EQ(entries.size(), 16u);
    const auto [white, grey] =
        Entries(platform::ColourSequence(platform::MakeAttr(15, 7), ColourMode::Xterm256));
    const double hotLetters = Contrast(Xterm256(white), Xterm256(grey));
    EXPECT_GE(hotLetters, 2.0);
    EXPECT_NEAR(hotLetters, 2.38, 0.01);
    // 0x8F is bright white on black with the blink bit set: the bit adds a final ";5" and leaves
    // the background at black's entry, 16.
    EXPECT_EQ(platform::ColourSequence(0x8F, ColourMode::Xterm256), "\x1b[38;5;231;48;5;16;5m");
}

// GNU screen by its STY, or by TERM outside tmux (which may say "screen" too).
TEST(Colours, GnuScreenIsKnownByStyOrTermOutsideTmux) {
    // TERM counts as "screen" alone or followed by a dot or dash, so "screenful" does not. A tmux
    // value overrules such a TERM, while a session name in sty is enough under another TERM.
    const struct {
        const char* term;
        const char* sty;
        const char* tmux;
        bool screen;
    } cases[] = {
        {"screen", "", "", true},
        {"screen.xterm-256color", "", "", true},
        {"screen-256color", "", "", true},
        {"xterm-256color", "4242.pts-0.host", "", true},  // screen's `term` setting
        {"screen-256color", "", "/tmp/tmux-0/default,42,0", false},
        {"tmux-256color", "", "/tmp/tmux-0/default,42,0", false},
        {"xterm-256color", "", "", false},
        {"screenful", "", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::InGnuScreen(c.term, c.sty, c.tmux), c.screen) << c.term << " " << c.sty;
    }
}

TEST(Colours, ModesFromTheEnvironment) {
    // GNU screen drops 24-bit colours: the COLORTERM of the terminal it runs in is not its.
    EXPECT_EQ(platform::ColourModeFor("truecolor", "screen.xterm-256color", true),
              ColourMode::Xterm256);
    // With COLORTERM set aside inside GNU screen, TERM alone decides, and this one does not
    // promise 256 colours.
    EXPECT_EQ(platform::ColourModeFor("truecolor", "screen", true), ColourMode::Ansi16);
    EXPECT_EQ(platform::ColourModeFor("truecolor", "xterm-256color"), ColourMode::TrueColour);
    EXPECT_EQ(platform::ColourModeFor("", "xterm-256color"), ColourMode::Xterm256);
    EXPECT_EQ(platform::ColourModeFor("", "screen.xterm-256color"), ColourMode::Xterm256);
    // This COLORTERM value promises no 24-bit colour, so the choice falls to the "256color" in
    // TERM.
    EXPECT_EQ(platform::ColourModeFor("rxvt-xpm", "rxvt-unicode-256color"), ColourMode::Xterm256);
    EXPECT_EQ(platform::ColourModeFor("rxvt-xpm", "rxvt-unicode"), ColourMode::Ansi16)
        << "an 88-colour rxvt-unicode has no entry past 87";
    EXPECT_EQ(platform::ColourModeFor("24bit", "xterm"), ColourMode::TrueColour);
    EXPECT_EQ(platform::ColourModeFor("", "xterm"), ColourMode::Ansi16);
    EXPECT_EQ(platform::ColourModeFor("yes", "xterm"), ColourMode::Ansi16);
    EXPECT_EQ(platform::ColourModeFor("", "linux"), ColourMode::LinuxConsole);
    EXPECT_EQ(platform::ColourModeFor("truecolor", "linux-16color"), ColourMode::LinuxConsole)
        << "its own 16 colours are the VGA palette; its 24-bit ones are approximations";
    // The console's name must be whole or end at a dash, so a longer word that begins with it does
    // not match.
    EXPECT_EQ(platform::ColourModeFor("", "linuxterm"), ColourMode::Ansi16);
    // Names match whole or up to a dash here too: "st-256color" erases in colour, "stterm" does
    // not. The screen family does so only with the "-bce" ending, and an unknown TERM falls back
    // to ToDefault.
    const struct {
        const char* term;
        EraseMode erase;
    } erases[] = {
        {"xterm", EraseMode::InColour},
        {"xterm-256color", EraseMode::InColour},
        {"linux", EraseMode::InColour},
        {"tmux-256color", EraseMode::InColour},
        {"rxvt-unicode", EraseMode::InColour},
        {"st-256color", EraseMode::InColour},
        {"screen-256color-bce", EraseMode::InColour},
        {"screen", EraseMode::ToDefault},
        {"screen-256color", EraseMode::ToDefault},
        {"vt220", EraseMode::ToDefault},
        {"stterm", EraseMode::ToDefault},
        {"", EraseMode::ToDefault},
    };
    for (const auto& e : erases) EXPECT_EQ(platform::EraseModeFor(e.term), e.erase) << e.term;
    EXPECT_EQ(platform::GlyphModeFor("", "", "en_GB.UTF-8"), GlyphMode::Utf8);
    // The second value wins over the third, and "utf8" counts as well as "UTF-8".
    EXPECT_EQ(platform::GlyphModeFor("", "C.utf8", "C"), GlyphMode::Utf8);
    EXPECT_EQ(platform::GlyphModeFor("C", "", "en_GB.UTF-8"), GlyphMode::Ascii)
        << "LC_ALL comes first";
    EXPECT_EQ(platform::GlyphModeFor("", "", ""), GlyphMode::Ascii);
}

}  // namespace

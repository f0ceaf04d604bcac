#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/cp437.h"

namespace {

using platform::Cell;
using platform::ColourMode;
using platform::GlyphMode;
using platform::PointerCell;
using platform::Renderer;
using platform::ScreenState;

const PointerCell kNoPointer{};

void Put(ScreenState& screen, int row, int column, uint8_t ch, uint8_t attr) {
    screen.cells[static_cast<size_t>((row - 1) * 80 + column - 1)] = Cell{ch, attr};
}

void PutText(ScreenState& screen, int row, int column, std::string_view text, uint8_t attr) {
    for (char c : text) Put(screen, row, column++, static_cast<uint8_t>(c), attr);
}

// Shows escapes readably in failure messages.
std::string Visible(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == '\x1b') {
            text += "\\e";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\b') {
            text += "\\b";
        } else {
            text += c;
        }
    }
    return text;
}

// A renderer that has sent its first, whole frame of `screen`.
class RendererTest : public ::testing::Test {
  protected:
    std::string Render(const PointerCell& pointer = kNoPointer) {
        return Visible(renderer.Render(screen, pointer));
    }
    void SentOnce() { renderer.Render(screen, kNoPointer); }

    ScreenState screen;
    Renderer renderer{ColourMode::Ansi16, GlyphMode::Utf8};
};

TEST_F(RendererTest, FirstFrameIsSentWholeWithTheCursorHidden) {
    std::string expected = "\\e[?25l\\e[0m\\e[H\\e[2J\\e[37;40m";
    for (int row = 1; row <= 25; ++row) {
        expected += std::string(80, ' ');
        if (row < 25) expected += "\\r\\n";
    }
    EXPECT_EQ(Render(), expected);
    EXPECT_EQ(Render(), "") << "nothing changed, nothing sent";
}

TEST_F(RendererTest, OneChangedCellSendsOnlyThatCell) {
    SentOnce();
    Put(screen, 10, 20, 'X', 0x07);
    EXPECT_EQ(Render(), "\\e[10;20HX");
    Put(screen, 10, 20, 'Y', 0x1E);
    EXPECT_EQ(Render(), "\\b\\e[93;44mY") << "one back from the cell after, new colours";
}

TEST(RendererMoves, PicksTheCheapestCursorMove) {
    struct Move {
        int fromRow, fromColumn, toRow, toColumn;
        const char* expected;  // the bytes between the two changed cells
    };
    const Move moves[] = {
        {3, 5, 3, 6, ""},                // already there
        {3, 5, 3, 7, " "},               // rewriting one unchanged cell beats a move
        {3, 5, 3, 30, "\\e[24C"},        // relative forward
        {3, 5, 4, 1, "\\r\\n"},          // start of the next row
        {3, 50, 4, 10, "\\r\\n\\e[9C"},  // next row, some way in
        {3, 11, 4, 10, "\\e[B\\b\\b"},   // next row, a little way back
        {3, 10, 20, 70, "\\e[20;70H"},   // far: absolute
        {3, 80, 4, 1, "\\r\\n"},         // past the last column only CR leaves reliably
        {8, 80, 9, 80, "\\e[9;80H"},     // from there, a relative move is not safe
    };
    for (const Move& m : moves) {
        Renderer fresh;
        ScreenState s;
        fresh.Render(s, kNoPointer);
        Put(s, m.fromRow, m.fromColumn, '{', 0x07);
        Put(s, m.toRow, m.toColumn, '}', 0x07);
        const std::string out = Visible(fresh.Render(s, kNoPointer));
        const size_t a = out.find('{');
        const size_t b = out.find('}');
        ASSERT_NE(a, std::string::npos);
        ASSERT_NE(b, std::string::npos);
        EXPECT_EQ(out.substr(a + 1, b - a - 1), m.expected)
            << m.fromRow << "," << m.fromColumn << " to " << m.toRow << "," << m.toColumn;
    }
}

TEST_F(RendererTest, ColourChangesOnlyWhenTheAttributeDiffers) {
    SentOnce();
    PutText(screen, 1, 1, "ab", 0x17);  // same foreground, blue background
    PutText(screen, 1, 3, "cd", 0x47);  // red background
    PutText(screen, 1, 5, "e", 0x4F);   // bright white on red
    EXPECT_EQ(Render(), "\\e[H\\e[44mab\\e[41mcd\\e[97me");
}

// Bit 7 of an attribute blinks, as on the VGA text screen: SGR 5 with the colours, and
// only 5 or 25 when nothing else changes.
TEST_F(RendererTest, TheBlinkBitIsTheTerminalsBlink) {
    SentOnce();
    PutText(screen, 1, 1, "a", 0x87);
    PutText(screen, 1, 2, "b", 0x07);
    PutText(screen, 1, 3, "c", 0xC7);  // blinking, on red
    EXPECT_EQ(Render(), "\\e[H\\e[5ma\\e[25mb\\e[41;5mc");
    EXPECT_EQ(platform::ColourSequence(0x9E, ColourMode::Ansi16), "\x1b[93;44;5m");
}

TEST(RendererColours, SixteenColoursMapDosToAnsi) {
    const int ansiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            const std::string expected = "\x1b[" + std::to_string(ansiForeground[fg]) + ";" +
                                         std::to_string(ansiForeground[bg] + 10) + "m";
            EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(fg, bg), ColourMode::Ansi16),
                      expected)
                << fg << " on " << bg;
        }
    }
}

TEST(RendererColours, TrueColourIsTheVgaPalette) {
    EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(14, 1), ColourMode::TrueColour),
              "\x1b[38;2;255;255;85;48;2;0;0;170m");
    EXPECT_EQ(platform::ColourSequence(platform::MakeAttr(6, 7), ColourMode::TrueColour),
              "\x1b[38;2;170;85;0;48;2;170;170;170m");
}

TEST(RendererColours, ModesFromTheEnvironment) {
    EXPECT_EQ(platform::ColourModeFor("truecolor"), ColourMode::TrueColour);
    EXPECT_EQ(platform::ColourModeFor("24bit"), ColourMode::TrueColour);
    EXPECT_EQ(platform::ColourModeFor(""), ColourMode::Ansi16);
    EXPECT_EQ(platform::ColourModeFor("yes"), ColourMode::Ansi16);
    EXPECT_EQ(platform::GlyphModeFor("", "", "en_GB.UTF-8"), GlyphMode::Utf8);
    EXPECT_EQ(platform::GlyphModeFor("", "C.utf8", "C"), GlyphMode::Utf8);
    EXPECT_EQ(platform::GlyphModeFor("C", "", "en_GB.UTF-8"), GlyphMode::Ascii)
        << "LC_ALL comes first";
    EXPECT_EQ(platform::GlyphModeFor("", "", ""), GlyphMode::Ascii);
}

TEST_F(RendererTest, GlyphsAreUtf8OrTheirStandIns) {
    const uint8_t glyphs[] = {16, 176, 178, 196, 179, 218, 251, 0, 130};
    int column = 1;
    for (uint8_t ch : glyphs) Put(screen, 1, column++, ch, 0x07);

    Renderer ascii{ColourMode::Ansi16, GlyphMode::Ascii};
    ascii.Render(ScreenState{}, kNoPointer);
    EXPECT_EQ(Visible(ascii.Render(screen, kNoPointer)), "\\e[H>:#-|+v e");

    Renderer utf8;
    utf8.Render(ScreenState{}, kNoPointer);
    EXPECT_EQ(utf8.Render(screen, kNoPointer), "\x1b[H►░▓─│┌√ é");
}

TEST(Cp437, EveryGlyphHasUnicodeAndAPrintableStandIn) {
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<uint8_t>(i);
        const char standIn = platform::Cp437Ascii(ch);
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << i;
        const uint32_t cp = platform::Cp437ToUnicode(ch);
        EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << i;
        if (i != 0) {
            EXPECT_EQ(platform::UnicodeToCp437(cp), ch) << i;
        }
    }
    EXPECT_EQ(platform::Cp437ToUnicode(1), 0x263Au);
    EXPECT_EQ(platform::Cp437ToUnicode(16), 0x25BAu);
    EXPECT_EQ(platform::Cp437ToUnicode(196), 0x2500u);
    EXPECT_EQ(platform::Cp437ToUnicode(218), 0x250Cu);
    EXPECT_EQ(platform::UnicodeToCp437(0x20AC), std::nullopt);
    EXPECT_EQ(platform::Utf8ToCp437("a\xe2\x94\x80\xe2\x82\xac\xff\xc3"),
              "a\xc4"
              "???");
}

TEST_F(RendererTest, PointerIsItsCellWithTheAttributeXor77) {
    Put(screen, 5, 10, 'A', 0x07);
    Put(screen, 5, 11, 'B', 0x1E);
    SentOnce();
    EXPECT_EQ(Render({true, 5, 10}), "\\e[5;10H\\e[30;47mA");
    // The old cell comes back; yellow on blue (0x1E) shows as bright blue on brown (0x69).
    EXPECT_EQ(Render({true, 5, 11}), "\\b\\e[37;40mA\\e[94;43mB");
    EXPECT_EQ(Render({false, 5, 11}), "\\b\\e[93;44mB");
}

TEST_F(RendererTest, MenuHighlightMovingOneRowIsCheap) {
    // A background of blocks with a menu of 29-column items, as the menus draw it.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) Put(screen, row, column, 178, 0x07);
    }
    const char* items[] = {"  Run the game now.          ", "  Warp to a level.           ",
                           "  Choose PWAD files.         "};
    for (int i = 0; i < 3; ++i) PutText(screen, 10 + i, 26, items[i], i == 0 ? 0x1F : 0x70);
    for (ColourMode mode : {ColourMode::Ansi16, ColourMode::TrueColour}) {
        Renderer menu{mode, GlyphMode::Utf8};
        ScreenState s = screen;
        menu.Render(s, kNoPointer);
        PutText(s, 10, 26, items[0], 0x70);
        PutText(s, 11, 26, items[1], 0x1F);
        const std::string out = menu.Render(s, kNoPointer);
        if (mode == ColourMode::Ansi16) {
            EXPECT_EQ(Visible(out), std::string("\\e[10;26H\\e[30;47m") + items[0] +
                                        "\\r\\n\\e[25C\\e[97;44m" + items[1]);
            EXPECT_LE(out.size(), 100u);
        } else {
            EXPECT_LE(out.size(), 150u);
        }
    }
}

TEST_F(RendererTest, TerminalCursorShownOnlyWhileTyping) {
    SentOnce();
    screen.cursorShown = true;
    screen.row = 12;
    screen.column = 30;
    EXPECT_EQ(Render(), "\\e[12;30H\\e[?25h");
    Put(screen, 12, 30, 'x', 0x07);
    screen.column = 31;
    EXPECT_EQ(Render(), "x") << "typing moves the cursor along by itself";
    screen.cursorShown = false;
    EXPECT_EQ(Render(), "\\e[?25l");
}

TEST_F(RendererTest, SmallWindowShowsANoticeUntilLargeEnough) {
    PutText(screen, 1, 1, "menu", 0x07);
    renderer.SetTerminalSize(24, 80);
    EXPECT_EQ(Render(), "\\e[?25l\\e[0m\\e[H\\e[2J" + std::string(Renderer::kTooSmallNotice));
    Put(screen, 2, 2, 'x', 0x07);
    EXPECT_EQ(Render(), "") << "changes wait while the notice shows";
    renderer.SetTerminalSize(20, 40);
    EXPECT_EQ(Render(),
              "\\e[?25l\\e[0m\\e[H\\e[2J" + std::string(Renderer::kTooSmallNotice.substr(0, 40)));
    renderer.SetTerminalSize(30, 100);
    const std::string whole = Render();
    EXPECT_EQ(whole.find("\\e[?25l\\e[0m\\e[H\\e[2J\\e[37;40mmenu"), 0u) << whole;
    EXPECT_NE(whole.find("\\r\\n x"), std::string::npos) << whole;
}

TEST_F(RendererTest, RepaintOnRequestAndLeaving) {
    SentOnce();
    renderer.Invalidate();
    // Hide the cursor, reset and clear, the colours once, 2000 cells, CR LF between rows.
    EXPECT_EQ(renderer.Render(screen, kNoPointer).size(), 6u + 11 + 8 + 2000 + 24 * 2);
    EXPECT_EQ(Visible(renderer.Leave()), "\\e[0m\\e[25H\\r\\n\\e[?25h");
    EXPECT_EQ(Render().find("\\e[?25l\\e[0m\\e[H\\e[2J"), 0u) << "whole after leaving";
}

}  // namespace

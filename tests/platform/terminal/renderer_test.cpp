// Longer than most rooms: the renderer's cases, then the same frames on models of the
// terminals and in tmux, which share the frames and the helpers above them.
#include "platform/terminal/renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "platform/console/cp437.h"
#include "platform/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;

using platform::Cell;
using platform::ColourMode;
using platform::EraseMode;
using platform::GlyphMode;
using platform::PointerCell;
using platform::Renderer;
using platform::ScreenState;

const PointerCell kNoPointer{};

// Rows and columns count from 1, as in the escape sequences, so row 10, column 20 is index 9 * 80
// + 19 = 739. The index is not checked: callers keep to 25 rows and 80 columns.
void Put(ScreenState& screen, int row, int column, uint8_t ch, uint8_t attr) {
    screen.cells[static_cast<size_t>((row - 1) * 80 + column - 1)] = Cell{ch, attr};
}

void PutText(ScreenState& screen, int row, int column, std::string_view text, uint8_t attr) {
    for (char c : text) Put(screen, row, column++, static_cast<uint8_t>(c), attr);
}

// Shows escapes readably in failure messages.
std::string Visible(const std::string& bytes) {
    // Other bytes, UTF-8 ones included, pass through unchanged. An escape grows from one byte to
    // two characters, so a test that counts bytes has to use the raw frame.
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
    // Besides returning the bytes, this moves the renderer's idea of the terminal on to the
    // current screen, so a second call with nothing changed gives an empty string.
    std::string Render(const PointerCell& pointer = kNoPointer) {
        return Visible(renderer.Render(screen, pointer));
    }
    void SentOnce() { renderer.Render(screen, kNoPointer); }

    ScreenState screen;
    Renderer renderer{ColourMode::Ansi16, GlyphMode::Utf8};
};

TEST_F(RendererTest, FirstFrameIsSentWholeWithTheCursorHidden) {
    // Cleared in the screen's colours, a blank screen needs nothing more.
    EXPECT_EQ(Render(), "\\e[?25l\\e[0;37;40m\\e[H\\e[2J");
    EXPECT_EQ(Render(), "") << "nothing changed, nothing sent";
    // The clear takes the background most blanks have; the other cells are written.
    Renderer blue;
    ScreenState s;
    for (Cell& cell : s.cells) cell.attr = 0x1E;
    PutText(s, 1, 1, "ab", 0x1E);
    Put(s, 2, 1, ' ', 0x07);
    EXPECT_EQ(Visible(blue.Render(s, kNoPointer)),
              "\\e[?25l\\e[0;93;44m\\e[H\\e[2Jab\\r\\n\\e[40m ");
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
        const char* expected;  // the bytes between the two changed cells, as they are drawn
    };
    const Move moves[] = {
        {3, 5, 3, 6, ""},                // already there
        {3, 5, 3, 7, " "},               // rewriting one unchanged cell beats a move
        {3, 5, 3, 30, "\\e[24C"},        // relative forward
        {3, 5, 4, 1, "\\r\\n"},          // start of the next row
        {3, 50, 4, 10, "\\r\\n\\e[9C"},  // next row, some way in
        {3, 11, 4, 10, "\\eM"},          // a little way back: drawn from the bottom up
        {3, 20, 4, 4, "\\n\\e[4G"},      // the next row near its start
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
        const size_t a = std::min(out.find('{'), out.find('}'));
        const size_t b = std::max(out.find('{'), out.find('}'));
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
    PutText(screen, 1, 6, " ", 0x70);   // a blank: its background alone
    EXPECT_EQ(Render(), "\\e[44mab\\e[41mcd\\e[97me\\e[47m ");
}

// Bit 7 of an attribute blinks, as on the VGA text screen: SGR 5 with the colours, and
// only 5 or 25 when nothing else changes.
TEST_F(RendererTest, TheBlinkBitIsTheTerminalsBlink) {
    SentOnce();
    PutText(screen, 1, 1, "a", 0x87);
    PutText(screen, 1, 2, "b", 0x07);
    PutText(screen, 1, 3, "c", 0xC7);  // blinking, on red
    EXPECT_EQ(Render(), "\\e[5ma\\e[25mb\\e[41;5mc");
    EXPECT_EQ(platform::ColourSequence(0x9E, ColourMode::Ansi16), "\x1b[93;44;5m");
}

TEST_F(RendererTest, GlyphsAreUtf8OrTheirStandIns) {
    const uint8_t glyphs[] = {16, 176, 178, 196, 179, 218, 251, 0, 130};
    int column = 1;
    for (uint8_t ch : glyphs) Put(screen, 1, column++, ch, 0x07);

    Renderer ascii{ColourMode::Ansi16, GlyphMode::Ascii};
    ascii.Render(ScreenState{}, kNoPointer);
    EXPECT_EQ(Visible(ascii.Render(screen, kNoPointer)), ">:#-|+v e");

    Renderer utf8;
    utf8.Render(ScreenState{}, kNoPointer);
    EXPECT_EQ(utf8.Render(screen, kNoPointer), "►░▓─│┌√ é");
}

TEST(Cp437, EveryGlyphHasUnicodeAndAPrintableStandIn) {
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<uint8_t>(i);
        const char standIn = platform::Cp437Ascii(ch);
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << i;
        const uint32_t cp = platform::Cp437ToUnicode(ch);
        EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << i;
        // 0 shows as a blank, just as 32 does, so one code point cannot lead back to both.
        if (i != 0) {
            EXPECT_EQ(platform::UnicodeToCp437(cp), ch) << i;
        }
    }
    EXPECT_EQ(platform::Cp437ToUnicode(1), 0x263Au);
    EXPECT_EQ(platform::Cp437ToUnicode(16), 0x25BAu);
    EXPECT_EQ(platform::Cp437ToUnicode(196), 0x2500u);
    EXPECT_EQ(platform::Cp437ToUnicode(218), 0x250Cu);
    EXPECT_EQ(platform::UnicodeToCp437(0x20AC), std::nullopt);
    // The bytes e2 94 80 are one character, U+2500, and become 0xC4. The euro sign has no place in
    // CP437, 0xFF starts no sequence and 0xC3 is cut off by the end, so each of these becomes a
    // question mark.
    EXPECT_EQ(platform::Utf8ToCp437("a\xe2\x94\x80\xe2\x82\xac\xff\xc3"),
              "a\xc4"
              "???");
}

// 0x07 ^ 0x77 is 0x70, sent as 30;47. The first frame ends after B, at column 12, so two steps
// back reach A in column 10. Moving the pointer has to send two cells, the one it leaves in its
// own colours and the one it enters; hiding it sends one.
TEST_F(RendererTest, PointerIsItsCellWithTheAttributeXor77) {
    Put(screen, 5, 10, 'A', 0x07);
    Put(screen, 5, 11, 'B', 0x1E);
    SentOnce();
    EXPECT_EQ(Render({true, 5, 10}), "\\b\\b\\e[30;47mA");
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
    std::string drawn[3];
    std::string back;  // the highlight moved up again, in 16 colours
    const ColourMode modes[] = {ColourMode::Ansi16, ColourMode::Xterm256, ColourMode::TrueColour,
                                ColourMode::LinuxConsole};
    for (int m = 0; m < 3; ++m) {
        Renderer menu{modes[m], GlyphMode::Utf8};
        ScreenState s = screen;
        menu.Render(s, kNoPointer);
        PutText(s, 10, 26, items[0], 0x70);
        PutText(s, 11, 26, items[1], 0x1F);
        drawn[m] = menu.Render(s, kNoPointer);
        PutText(s, 10, 26, items[0], 0x1F);
        PutText(s, 11, 26, items[1], 0x70);
        if (m == 0) back = menu.Render(s, kNoPointer);
    }
    // Up, from the row below: a reverse index to the row above, its colours already the
    // highlight's, then down again.
    EXPECT_EQ(Visible(back),
              "\\eM\\e[18D  Run the game now.\\e[10X\\n\\e[26G\\e[30;47m  Warp to a "
              "level.\\e[11X");
    // The trailing blanks are erased (ECH), not written; the next row is reached by a line
    // feed and the column set.
    EXPECT_EQ(Visible(drawn[0]),
              "\\e[10;26H\\e[30;47m  Run the game now.\\e[10X\\n\\e[26G\\e[97;44m  Warp to a "
              "level.\\e[11X");
    EXPECT_EQ(platform::WithoutColours(drawn[1]), platform::WithoutColours(drawn[0]))
        << "truecolor";
    EXPECT_EQ(platform::WithoutColours(drawn[2]), platform::WithoutColours(drawn[0]))
        << "the Linux console";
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
    // Narrower, it is broken at blanks into lines that fit; in too few rows it is cut.
    const struct {
        int rows, columns;
        std::string notice;
    } narrow[] = {
        {20, 40, "Please make the window at least 80 x 25\\r\\nto see Warpdeck."},
        {20, 30, "Please make the window at\\r\\nleast 80 x 25 to see Warpdeck."},
        {20, 25, "Please make the window at\\r\\nleast 80 x 25 to see\\r\\nWarpdeck."},
        {2, 25, "Please make the window at\\r\\nleast 80 x 25 to see"},
        {20, 10,
         "Please\\r\\nmake the\\r\\nwindow at\\r\\nleast 80 x\\r\\n25 to see\\r\\nWarpdeck."},
        // A word wider than the window is cut.
        {2, 4, "Plea\\r\\nse"},
    };
    // A new size brings the notice again in full, though no cell changed. A line may fill the
    // width exactly: at 30 columns the second line is 30 characters long. In 2 rows the lines
    // after the second are dropped.
    for (const auto& c : narrow) {
        SCOPED_TRACE(c.columns);
        renderer.SetTerminalSize(c.rows, c.columns);
        EXPECT_EQ(Render(), "\\e[?25l\\e[0m\\e[H\\e[2J" + c.notice);
    }
    renderer.SetTerminalSize(30, 100);
    const std::string whole = Render();
    EXPECT_EQ(whole.find("\\e[?25l\\e[0;37;40m\\e[H\\e[2Jmenu"), 0u) << whole;
    EXPECT_NE(whole.find("\\r\\n\\e[Cx"), std::string::npos) << whole;
}

// A smaller window is asked to grow to the screen in what it lacks, keeping what it has
// beyond; one large enough, or of no known size, is asked nothing.
TEST(RendererWindow, TheSizeRequestGrowsAndNeverShrinks) {
    const struct {
        int rows, columns;
        const char* request;
    } cases[] = {
        {24, 80, "\x1b[8;25;80t"},
        {24, 132, "\x1b[8;25;132t"},
        {50, 79, "\x1b[8;50;80t"},
        {10, 20, "\x1b[8;25;80t"},
        {25, 80, ""},
        {60, 200, ""},
        {0, 0, ""},
        {0, 40, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WindowSizeRequest(c.rows, c.columns), c.request)
            << c.rows << " x " << c.columns;
    }
}

TEST_F(RendererTest, RepaintOnRequestAndLeaving) {
    SentOnce();
    renderer.Invalidate();
    // Hide the cursor, reset to the screen's colours and clear: a blank screen needs no more.
    EXPECT_EQ(renderer.Render(screen, kNoPointer).size(), 6u + 10 + 7);
    // Leaving resets the colours, feeds a line from row 25, so that what follows starts below the
    // screen, and shows the cursor. It also makes the renderer forget its last frame.
    EXPECT_EQ(Visible(renderer.Leave()), "\\e[0m\\e[25H\\r\\n\\e[?25h");
    EXPECT_EQ(Render(), "\\e[?25l\\e[0;37;40m\\e[H\\e[2J") << "whole after leaving";
}

// --- What each terminal shows: the bytes fed to a model of it, or to tmux ---

// The menus' background: blocks in grey on black over the whole screen.
ScreenState Blocks() {
    ScreenState s;
    // With no blanks in the background, a cell that is erased by mistake shows up as a hole.
    for (Cell& cell : s.cells) cell = Cell{178, 0x07};
    return s;
}

void Fill(ScreenState& s, int row, int fromColumn, int toColumn, uint8_t ch, uint8_t attr) {
    for (int column = fromColumn; column <= toColumn; ++column) Put(s, row, column, ch, attr);
}

// Changes to the blocks where erasing instead of writing could go wrong.
struct EraseCase {
    const char* what;
    void (*change)(ScreenState&);
    PointerCell pointer;
    const char* bytes;  // the change in 16 colours, as Visible shows it
};

const EraseCase kEraseCases[] = {
    {"an item's trailing blanks",
     [](ScreenState& s) { PutText(s, 10, 4, "Run.                         ", 0x70); }, kNoPointer,
     "\\e[10;4H\\e[30;47mRun.\\e[25X"},
    {"blanks to the end of the row", [](ScreenState& s) { Fill(s, 12, 40, 80, ' ', 0x17); },
     kNoPointer, "\\e[12;40H\\e[44m\\e[K"},
    {"a glyph among the blanks",
     [](ScreenState& s) {
         Fill(s, 5, 10, 39, ' ', 0x70);
         Put(s, 5, 30, 'x', 0x70);
     },
     kNoPointer, "\\e[5;10H\\e[30;47m\\e[20X\\e[20Cx\\e[9X"},
    {"a change of background among the blanks",
     [](ScreenState& s) {
         Fill(s, 6, 10, 29, ' ', 0x70);
         Fill(s, 6, 30, 49, ' ', 0x47);
     },
     kNoPointer, "\\e[6;10H\\e[47m\\e[20X\\e[20C\\e[41m\\e[20X"},
    {"the pointer on the blanks", [](ScreenState& s) { Fill(s, 7, 10, 39, ' ', 0x70); },
     PointerCell{true, 7, 25}, "\\e[7;10H\\e[47m\\e[15X\\e[15C\\e[40m \\e[47m\\e[14X"},
    {"a few blanks", [](ScreenState& s) { Fill(s, 8, 10, 12, ' ', 0x70); }, kNoPointer,
     "\\e[8;10H\\e[47m   "},
    {"NULs, which show as blanks", [](ScreenState& s) { Fill(s, 9, 10, 30, 0, 0x70); }, kNoPointer,
     "\\e[9;10H\\e[47m\\e[21X"},
    {"the typing position among the blanks",
     [](ScreenState& s) {
         Fill(s, 15, 10, 39, ' ', 0x70);
         s.cursorShown = true;
         s.row = 15;
         s.column = 12;
     },
     kNoPointer, "\\e[15;10H\\e[30;47m   \\e[27X\\b\\e[?25h"},
};

TEST(RendererErases, BlanksUpToAGlyphAColourChangeThePointerOrTheCursor) {
    for (const EraseCase& c : kEraseCases) {
        Renderer renderer;
        ScreenState s = Blocks();
        renderer.Render(s, kNoPointer);
        c.change(s);
        EXPECT_EQ(Visible(renderer.Render(s, c.pointer)), c.bytes) << c.what;
    }
}

TEST(RendererLinuxConsole, ANormalForegroundAfterABrightOneTurnsTheIntensityOff) {
    ScreenState s;
    PutText(s, 1, 1, "A", 0x0F);
    PutText(s, 1, 2, "B", 0x07);
    PutText(s, 1, 3, "C", 0x1E);
    PutText(s, 1, 4, "D", 0x16);
    // On the console model 97 turns on an intensity that a plain 37 leaves on, so the console mode
    // puts a 22 before it. The 16-colour mode sends no 22 and the model has to notice, which shows
    // that the empty result of the first pass means something.
    for (ColourMode mode : {ColourMode::LinuxConsole, ColourMode::Ansi16}) {
        Renderer renderer{mode};
        model::Terminal console{model::kLinuxConsole};
        console.Feed(renderer.Render(ScreenState{}, kNoPointer));
        const std::string bytes = renderer.Render(s, kNoPointer);
        console.Feed(bytes);
        const std::string differences = model::Differences(console, s, kNoPointer, GlyphMode::Utf8);
        if (mode == ColourMode::LinuxConsole) {
            EXPECT_EQ(Visible(bytes), "\\e[97mA\\e[22;37mB\\e[93;44mC\\e[22;33mD");
            EXPECT_EQ(differences, "");
        } else {
            EXPECT_NE(differences, "") << "as to xterm, B and D would stay bright";
        }
    }
}

// The terminals written for, each with the model that stands for it.
struct TerminalCase {
    const char* name;
    ColourMode colours;
    GlyphMode glyphs;
    // Has to agree with the erasesInColour of the model below, or the renderer would count on a
    // background that the erase does not leave.
    EraseMode erase;
    model::TerminalKind kind;
};

const TerminalCase kTerminals[] = {
    {"Xterm16Colours", ColourMode::Ansi16, GlyphMode::Utf8, EraseMode::InColour, model::kXterm},
    {"XtermTruecolor", ColourMode::TrueColour, GlyphMode::Utf8, EraseMode::InColour, model::kXterm},
    {"Xterm256Colours", ColourMode::Xterm256, GlyphMode::Utf8, EraseMode::InColour, model::kXterm},
    {"LinuxConsole", ColourMode::LinuxConsole, GlyphMode::Utf8, EraseMode::InColour,
     model::kLinuxConsole},
    {"GnuScreen", ColourMode::Ansi16, GlyphMode::Utf8, EraseMode::ToDefault, model::kGnuScreen},
    {"AsciiStandIns", ColourMode::Ansi16, GlyphMode::Ascii, EraseMode::InColour, model::kXterm},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const TerminalCase& terminal, std::ostream* out) {
    *out << terminal.name;
}

// Keeps a renderer and a model terminal in step. The renderer sends just what differs from its
// last frame, so its frames have to be fed to the model once and in order, or later ones would
// draw on the wrong cells.
class RendererOnTerminal : public ::testing::TestWithParam<TerminalCase> {
  protected:
    // Sends the frame; what the terminal then shows differently.
    std::string Show(const ScreenState& s, const PointerCell& pointer = kNoPointer) {
        bytes = renderer.Render(s, pointer);
        terminal.Feed(bytes);
        return model::Differences(terminal, s, pointer, GetParam().glyphs);
    }
    // Both are replaced together: a new model with the old renderer would lack the cells already
    // sent. It also drops the errors the old model had collected.
    void Restart() {
        renderer = Renderer(GetParam().colours, GetParam().glyphs, GetParam().erase);
        terminal = model::Terminal(GetParam().kind);
    }
    std::string ShownRow(int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) text += terminal.At(row, column).glyph;
        return text;
    }

    Renderer renderer{GetParam().colours, GetParam().glyphs, GetParam().erase};
    model::Terminal terminal{GetParam().kind};
    std::string bytes;  // the last frame's
};

TEST_P(RendererOnTerminal, ErasesShowTheScreen) {
    for (const EraseCase& c : kEraseCases) {
        Restart();
        ScreenState s = Blocks();
        ASSERT_EQ(Show(s), "") << c.what;
        c.change(s);
        EXPECT_EQ(Show(s, c.pointer), "") << c.what << ": " << Visible(bytes);
        // Away again: the erased cells are written over.
        ASSERT_EQ(Show(Blocks()), "") << c.what << ": " << Visible(bytes);
    }
}

TEST_P(RendererOnTerminal, EveryFrameShowsTheScreen) {
    // Spans of one glyph or of mixed ones in one colour, as screens draw text, boxes and
    // blanks; the pointer and the typing cursor anywhere; now and then another program's
    // output and a repaint, or a window too small and large again.
    std::mt19937 random(21);
    // Gives 0 to n - 1. With the seed fixed, a failing step comes back in the next run.
    auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
    const uint8_t glyphs[] = {' ', ' ', ' ', 0, 178, 176, 'a', 'Z', 196, 251, 130};
    const uint8_t attrs[] = {0x07, 0x70, 0x0F, 0x1F, 0x17, 0x4E, 0x30, 0x08, 0x7F, 0x78};
    ScreenState s = Blocks();
    for (int step = 0; step < 400; ++step) {
        const int row = 1 + pick(25);
        const int column = 1 + pick(80);
        const int length = 1 + pick(static_cast<size_t>(81 - column));
        const bool mixed = pick(3) == 0;
        const uint8_t attr = attrs[pick(std::size(attrs))];
        uint8_t ch = glyphs[pick(std::size(glyphs))];
        for (int c = column; c < column + length; ++c) {
            if (mixed) ch = glyphs[pick(std::size(glyphs))];
            Put(s, row, c, ch, attr);
        }
        s.cursorShown = pick(4) == 0;
        s.row = 1 + pick(25);
        s.column = 1 + pick(80);
        const PointerCell pointer{pick(2) == 0, 1 + pick(25), 1 + pick(80)};
        // The renderer cannot see another program's output, so Invalidate has to go with it;
        // otherwise stray text would stay in the cells that did not change.
        if (step % 50 == 49) {
            terminal.Scribble();
            renderer.Invalidate();
        }
        if (step % 70 == 69) {
            // The notice is fed without a comparison of cells, since it is not the screen. Growing
            // back to 25 rows has to bring a whole frame by itself. At step 349 this follows a
            // scribble in the same step.
            renderer.SetTerminalSize(24, 80);
            terminal.Feed(renderer.Render(s, pointer));
            EXPECT_EQ(ShownRow(1).find(Renderer::kTooSmallNotice), 0u) << ShownRow(1);
            renderer.SetTerminalSize(25, 80);
        }
        ASSERT_EQ(Show(s, pointer), "") << "step " << step << ": " << Visible(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(, RendererOnTerminal, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                             return std::string(info.param.name);
                         });

// The renderer's bytes through a tmux pane: a frame of blocks, a menu drawn on it, its
// highlight moved, the erase cases, and a repaint, in 16 colours, 256 colours, truecolor and
// as for the Linux console; after each, tmux's cells are what the screen says. (capture-pane leaves
// out the blanks an erase left at a row's end, so each row here ends in a block.)
TEST(RendererInTmux, ShowsTheScreenInEachColourMode) {
    if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    std::vector<ScreenState> frames{Blocks()};
    ScreenState menu = Blocks();
    const char* items[] = {"Run Doom II now.", "Warp to a level.", "Clear all settings."};
    for (int i = 0; i < 3; ++i) {
        Fill(menu, 10 + i, 4, 32, ' ', i == 0 ? 0x0F : 0x70);
        PutText(menu, 10 + i, 4, items[i], i == 0 ? 0x0F : 0x70);
    }
    frames.push_back(menu);
    Fill(menu, 10, 4, 32, ' ', 0x70);
    PutText(menu, 10, 4, items[0], 0x70);
    Fill(menu, 11, 4, 32, ' ', 0x0F);
    PutText(menu, 11, 4, items[1], 0x0F);
    frames.push_back(menu);
    for (const EraseCase& c : kEraseCases) {
        ScreenState s = menu;
        c.change(s);
        s.cursorShown = false;
        Put(s, 12, 80, 178, 0x07);
        frames.push_back(s);
    }
    const ColourMode modes[] = {ColourMode::Ansi16, ColourMode::Xterm256, ColourMode::TrueColour,
                                ColourMode::LinuxConsole};
    for (ColourMode mode : modes) {
        harness::TempTree tree;
        const std::string fifo = tree.Host("frames");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Read and write, the pane's cat never sees an end; raw, nothing is translated.
        e2e::TmuxSession session("stty raw -echo; exec cat <>" + e2e::ShellQuote(fifo));
        ASSERT_TRUE(session.started());
        const int in = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(in, 0);
        Renderer renderer{mode};
        for (size_t f = 0; f <= frames.size(); ++f) {
            // Last, the first frame again after a repaint.
            const ScreenState& s = frames[f % frames.size()];
            const PointerCell pointer =
                f > 2 && f < frames.size() ? kEraseCases[f - 3].pointer : kNoPointer;
            if (f == frames.size()) renderer.Invalidate();
            const std::string bytes = renderer.Render(s, pointer);
            ASSERT_EQ(write(in, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            std::string differences;
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            do {
                // The capture as a terminal would draw it, row by row.
                model::Terminal shown;
                shown.Feed("\x1b[?25l");
                std::istringstream lines(session.Capture(true));
                std::string line;
                for (int row = 1; row <= 25 && std::getline(lines, line); ++row) {
                    shown.Feed("\x1b[" + std::to_string(row) + "H" + line);
                }
                differences = model::Differences(shown, s, pointer, GlyphMode::Utf8);
                if (!differences.empty()) std::this_thread::sleep_for(20ms);
            } while (!differences.empty() && std::chrono::steady_clock::now() < deadline);
            ASSERT_EQ(differences, "") << "frame " << f << ": " << Visible(bytes);
        }
        close(in);
    }
}

}  // namespace

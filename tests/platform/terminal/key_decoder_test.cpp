/*
 * Checks how KeyDecoder turns raw terminal bytes into DOS keys, mouse events and the interrupt,
 * repaint and suspend events. Tables of cases give the reads and the events they must yield;
 * Decode runs one case through a fresh decoder, and Describe turns both event lists into text for
 * comparison. The same tables run twice, with the reads as listed and cut into single bytes, so a
 * new row is tested both ways. The remaining tests drive a decoder by hand, because they depend on
 * what it keeps between calls: unfinished bytes, the time since the last one, and how it treats an
 * ESC glued to what follows.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DecodedInput;
using platform::EscapeGlue;
using platform::KeyDecoder;
using Kind = DecodedInput::Kind;
using Report = platform::MouseReport::Kind;

// Short names for the two functions that build key events, to keep the tables readable. Key takes
// the bytes of a plain key, Ext the DOS code of an extended one, such as 72 for Up or 59 for F1.
const auto Key = &DecodedInput::DosKey;
const auto Ext = &DecodedInput::ExtendedKey;
// For the events that carry nothing but their kind: interrupt, repaint and suspend.
DecodedInput Event(Kind kind) {
    DecodedInput event;
    event.kind = kind;
    return event;
}
// Positions are in driver pixels, not cells. The report "0;10;5" names column 10 and row 5,
// counted from 1, so the event is at (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32.
DecodedInput Mouse(Report kind, int x, int y, uint8_t buttons) {
    DecodedInput event;
    event.kind = Kind::Mouse;
    event.mouse = {kind, x, y, buttons};
    return event;
}
// The mouse reports number the buttons differently from these masks: 0 is left, 1 is middle and 2
// is right. A modifier adds to that number, so 16 is still a left press.
constexpr uint8_t kLeft = platform::kLeftButton;
constexpr uint8_t kRight = platform::kRightButton;
constexpr uint8_t kMiddle = platform::kMiddleButton;
// The mask names the button that went down, not the set now held: after a right press without its
// release, a left press is expected as kLeft alone.
DecodedInput Press(int x, int y, uint8_t buttons) {
    return Mouse(Report::Press, x, y, buttons);
}
// Every release leaves no button held.
DecodedInput Release(int x, int y) {
    // The mask here says which buttons went up, so it names them all, whichever button the report
    // gave.
    return Mouse(Report::Release, x, y, platform::kAllButtons);
}
// A move has an empty mask even during a drag. In the report 32 is added for motion, so "35;4;2"
// is a move to (4 - 1) * 8 = 24 and (2 - 1) * 8 = 8.
DecodedInput Move(int x, int y) {
    return Mouse(Report::Move, x, y, 0);
}

// Events are compared as text so that a failure shows both lists in readable form. Only the fields
// that belong to an event's kind are written, so Key("a") gives "key 97; " and a repaint just
// "repaint; ". An empty list gives an empty string, which is how a test says that nothing came
// out.
std::string Describe(const std::vector<DecodedInput>& events) {
    std::string text;
    for (const DecodedInput& e : events) {
        switch (e.kind) {
            case Kind::Key:
                text += "key";
                // Key bytes are written as numbers because many are control bytes. Without the
                // cast a byte such as 0x82 would come out as -126 instead of 130 where char is
                // signed.
                for (char c : e.key) text += " " + std::to_string(static_cast<unsigned char>(c));
                break;
            case Kind::Mouse:
                // What is neither a move nor a press is written as a release.
                text += e.mouse.kind == Report::Move    ? "move "
                        : e.mouse.kind == Report::Press ? "press "
                                                        : "release ";
                text += std::to_string(e.mouse.x) + "," + std::to_string(e.mouse.y) + " buttons " +
                        std::to_string(e.mouse.buttons);
                break;
            case Kind::Interrupt:
                text += "interrupt";
                break;
            case Kind::Repaint:
                text += "repaint";
                break;
            case Kind::Suspend:
                text += "suspend";
                break;
        }
        text += "; ";
    }
    return text;
}

// One row of the tables. The expected events are those of the whole run, in order, with any that
// the final timeout adds at the end; the name is printed when the row fails.
struct Case {
    const char* name;
    std::vector<std::string> reads;  // what each read() returned
    bool timeout;                    // the ESC timeout passes after the last read
    std::vector<DecodedInput> expected;
};

std::vector<DecodedInput> Decode(const std::vector<std::string>& reads, bool timeout,
                                 EscapeGlue glue = EscapeGlue::Alt) {
    // One decoder serves all the reads of a case, so a sequence begun in one read can end in the
    // next. A new one for each case keeps unfinished bytes from leaking into the following row.
    KeyDecoder decoder(glue);
    std::vector<DecodedInput> events;
    for (const std::string& bytes : reads) {
        for (DecodedInput& e : decoder.Feed(bytes)) events.push_back(std::move(e));
    }
    // Without the timeout, bytes still waiting produce no event. That is how a row shows that a
    // lone ESC is held back: the same byte expects nothing without the timeout and an ESC key with
    // it.
    if (timeout) {
        for (DecodedInput& e : decoder.Timeout()) events.push_back(std::move(e));
    }
    return events;
}

// A named string also keeps the escape apart from the text after it; in a literal, "\x1b" followed
// by a hex digit would be read as one longer number.
const std::string kEsc = "\x1b";

// clang-format off
const Case kCases[] = {
    // Plain bytes.
    {"printable", {"aZ 9~"}, false, {Key("a"), Key("Z"), Key(" "), Key("9"), Key("~")}},
    {"enter as CR or LF", {"\r\n"}, false, {Key("\r"), Key("\r")}},
    {"backspace as DEL or BS", {"\x7f\b"}, false, {Key("\b"), Key("\b")}},
    {"tab", {"\t"}, false, {Key("\t")}},
    {"other control keys as DOS has them", {"\x01\x13"}, false, {Key("\x01"), Key("\x13")}},
    {"ctrl+space is extended 3", {std::string(1, '\0')}, false, {Ext(3)}},
    {"ctrl+c, ctrl+l and ctrl+z are events", {"\x03\x0c\x1a"}, false,
     {Event(Kind::Interrupt), Event(Kind::Repaint), Event(Kind::Suspend)}},

    // Cursor and editing keys, in the forms terminals send them.
    {"arrows", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, false, {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"arrows in application mode", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, false,
     {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"home", {"\x1b[H\x1bOH\x1b[1~\x1b[7~"}, false, {Ext(71), Ext(71), Ext(71), Ext(71)}},
    {"end", {"\x1b[F\x1bOF\x1b[4~\x1b[8~"}, false, {Ext(79), Ext(79), Ext(79), Ext(79)}},
    {"pgup pgdn ins del", {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, false,
     {Ext(73), Ext(81), Ext(82), Ext(83)}},
    {"F1-F4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, false, {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"F1-F4 of rxvt", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, false,
     {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"F1-F5 of the Linux console", {"\x1b[[A\x1b[[D\x1b[[E"}, false, {Ext(59), Ext(62), Ext(63)}},
    {"F5-F12", {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}, false,
     {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68), Ext(133), Ext(134)}},
    {"shift+tab", {"\x1b[Z"}, false, {Ext(15)}},

    // Modifier forms are the plain key.
    {"ctrl+up", {"\x1b[1;5A"}, false, {Ext(72)}},
    {"shift+end", {"\x1b[1;2F"}, false, {Ext(79)}},
    {"ctrl+pgup", {"\x1b[5;5~"}, false, {Ext(73)}},
    {"meta+ctrl+shift+alt+F12", {"\x1b[24;16~"}, false, {Ext(134)}},
    {"shift+F1", {"\x1b[1;2P\x1bO2P"}, false, {Ext(59), Ext(59)}},
    {"rxvt modifiers", {"\x1b[5^\x1b[6$\x1b[3@\x1bOa\x1b[d"}, false,
     {Ext(73), Ext(81), Ext(83), Ext(72), Ext(75)}},

    // Reads that split sequences.
    {"arrow split after ESC", {"\x1b", "[A"}, false, {Ext(72)}},
    {"arrow split after [", {"\x1b[", "A"}, false, {Ext(72)}},
    {"modifier form split", {"\x1b[1;", "5", "A"}, false, {Ext(72)}},
    {"keys around a sequence in one read", {"ab\x1b[Ac"}, false,
     {Key("a"), Key("b"), Ext(72), Key("c")}},

    // ESC.
    {"lone ESC waits for the timeout", {kEsc}, false, {}},
    {"lone ESC after the timeout", {kEsc}, true, {Key(kEsc)}},
    {"ESC ESC waits for what may follow", {"\x1b\x1b"}, false, {}},
    {"ESC ESC is one ESC key, then the next", {"\x1b\x1b"}, true, {Key(kEsc), Key(kEsc)}},
    {"ESC ESC and an unfinished sequence", {"\x1b\x1b[1;"}, true, {Key(kEsc)}},
    {"ESC before Ctrl+C", {"\x1b\x03"}, false, {Key(kEsc), Event(Kind::Interrupt)}},
    {"ESC before Alt+letter", {"\x1b\x1bxy"}, false, {Key(kEsc), Key("y")}},
    {"ESC before a sequence that is no key", {"\x1b\x1b[99~z"}, false, {Key(kEsc), Key("z")}},
    // A key sent with Alt as ESC and its own sequence, as rxvt-unicode sends Alt+arrows.
    {"Alt+Down of rxvt", {"\x1b\x1b[B"}, false, {Ext(80)}},
    {"Alt+keys of rxvt in application mode and numbered", {"\x1b\x1bOA\x1b\x1b[5~"}, false,
     {Ext(72), Ext(73)}},

    // Broken and unknown sequences go whole, never as stray characters.
    {"unknown CSI key", {"\x1b[99~x"}, false, {Key("x")}},
    {"unknown CSI with intermediates", {"\x1b[?1;2$yx"}, false, {Key("x")}},
    {"paste bracket", {"\x1b[200~"}, false, {}},
    {"unknown SS3", {"\x1bOx\x1bO5Zy"}, false, {Key("y")}},
    {"alt+letter", {"\x1bxy"}, false, {Key("y")}},
    {"cut short by a control byte", {"\x1b[1;\x03"}, false, {Event(Kind::Interrupt)}},
    {"unfinished at the timeout", {"\x1b[1;5"}, true, {}},
    {"CSI with an unknown final byte", {"\x1b[", "Q"}, false, {}},

    // UTF-8.
    {"accented letter", {"\xc3\xa9"}, false, {Key("\x82")}},
    {"shade and check mark", {"\xe2\x96\x91\xe2\x88\x9a"}, false, {Key("\xb0"), Key("\xfb")}},
    {"character split across reads", {"\xe2\x96", "\x93"}, false, {Key("\xb2")}},
    {"character CP437 lacks", {"\xe2\x82\xac" "a"}, false, {Key("a")}},
    {"picture of a control byte is not a control key", {"\xe2\x98\xba" "b"}, false, {Key("b")}},
    {"stray continuation and bad lead bytes", {"\x80\xff" "c"}, false, {Key("c")}},
    {"character cut short", {"\xc3" "d"}, false, {Key("d")}},
    {"unfinished character at the timeout", {"\xe2\x96"}, true, {}},

    // SGR mouse reports: cells from 1, driver pixels 8 per cell from 0. Presses and
    // releases set the buttons; a move only moves the pointer.
    {"left press", {"\x1b[<0;10;5M"}, false, {Press(72, 32, kLeft)}},
    {"left click in one read", {"\x1b[<0;10;5M\x1b[<0;10;5m"}, false,
     {Press(72, 32, kLeft), Release(72, 32)}},
    {"right and middle", {"\x1b[<2;1;1M\x1b[<1;80;25M"}, false,
     {Press(0, 0, kRight), Press(632, 192, kMiddle)}},
    {"drag and motion", {"\x1b[<0;1;1M\x1b[<32;3;1M\x1b[<0;3;1m\x1b[<35;4;2M"}, false,
     {Press(0, 0, kLeft), Move(16, 0), Release(16, 0), Move(24, 8)}},
    {"rxvt-unicode's moves name the last button",
     {"\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<34;2;1M\x1b[<1;2;1M\x1b[<1;2;1m\x1b[<33;3;1M\x1b[<32;4;1M"},
     false,
     {Press(0, 0, kRight), Release(0, 0), Move(8, 0), Press(8, 0, kMiddle), Release(8, 0),
      Move(16, 0), Move(24, 0)}},
    {"a report of no button is a move (rxvt-unicode before any click)", {"\x1b[<31;7;4M"},
     false, {Move(48, 24)}},
    {"a press without its release, then a click (qterminal's own menu took the press)",
     {"\x1b[<2;11;5M", "\x1b[<0;13;5M\x1b[<0;13;5m"}, false,
     {Press(80, 32, kRight), Press(96, 32, kLeft), Release(96, 32)}},
    {"modifier bits do not matter", {"\x1b[<16;5;5M"}, false, {Press(32, 32, kLeft)}},
    {"wheel and buttons past the third ignored", {"\x1b[<64;5;5M\x1b[<65;5;5M\x1b[<128;5;5M"},
     false, {}},
    {"report split across reads", {"\x1b[<0;1", "0;5", "M"}, false, {Press(72, 32, kLeft)}},
    {"cells past any window are held to a bound", {"\x1b[<0;555555555;2000000000M"}, false,
     {Press(8 * 4095, 8 * 4095, kLeft)}},
    {"report past the screen is not clamped here", {"\x1b[<35;100;40M"}, false,
     {Move(792, 312)}},
    {"malformed report dropped", {"\x1b[<0;10Mx\x1b[<0;1;2;3My"}, false, {Key("x"), Key("y")}},
    {"old style report", {"\x1b[M *%\x1b[M@+%\x1b[M#+%"}, false,
     {Press(72, 32, kLeft), Move(80, 32), Release(80, 32)}},
};
// clang-format on

// Where the terminal holds a lone ESC until the next key (GNU screen with the mouse on):
// what comes glued to an ESC is Esc, then that key; no key is lost.
// clang-format off
const Case kHeldEscapeCases[] = {
    {"Esc, then a letter", {"\x1bx"}, false, {Key(kEsc), Key("x")}},
    {"Esc, then Down", {"\x1b\x1b[B"}, false, {Key(kEsc), Ext(80)}},
    {"Esc, then Esc", {"\x1b\x1b"}, true, {Key(kEsc), Key(kEsc)}},
    {"Esc, then [, once no more came", {"\x1b["}, true, {Key(kEsc), Key("[")}},
    {"Esc, then O, once no more came", {"\x1bO"}, true, {Key(kEsc), Key("O")}},
    {"a lone ESC still waits for the timeout", {kEsc}, true, {Key(kEsc)}},
    {"sequences are still keys", {"\x1b[A\x1bOB\x1b[1;5C"}, false, {Ext(72), Ext(80), Ext(77)}},
    {"Esc, then a mouse report", {"\x1b\x1b[<35;5;5M"}, false, {Key(kEsc), Move(32, 32)}},
};
// clang-format on

TEST(KeyDecoderTest, DecodesTerminalInput) {
    // Rows are checked with EXPECT, so one failing row does not hide the ones after it. This table
    // runs with Decode's default, EscapeGlue::Alt, where ESC and a letter in one piece is taken as
    // Alt with that letter and gives no key.
    for (const Case& c : kCases) {
        EXPECT_EQ(Describe(Decode(c.reads, c.timeout)), Describe(c.expected)) << c.name;
    }
    // The same bytes can mean something else here: "\x1bx" gives nothing in the first table, but
    // ESC and then x under Held.
    for (const Case& c : kHeldEscapeCases) {
        EXPECT_EQ(Describe(Decode(c.reads, c.timeout, EscapeGlue::Held)), Describe(c.expected))
            << c.name;
    }
}

// However the bytes are split into reads, the same input comes out.
TEST(KeyDecoderTest, ByteByByteReadsGiveTheSameInput) {
    // Cuts the reads of a case into reads of one byte, so "\x1b[A" arrives as three. It goes by
    // the length of the string, so the zero byte of Ctrl+Space is kept.
    const auto byteByByte = [](const Case& c) {
        std::vector<std::string> bytes;
        for (const std::string& read : c.reads) {
            for (char b : read) bytes.emplace_back(1, b);
        }
        return bytes;
    };
    for (const Case& c : kCases) {
        // No time passes between the single bytes, since Decode applies the timeout after the last
        // read at the earliest. An ESC that is now a read of its own must therefore still wait for
        // what follows it.
        EXPECT_EQ(Describe(Decode(byteByByte(c), c.timeout)), Describe(c.expected)) << c.name;
    }
    for (const Case& c : kHeldEscapeCases) {
        EXPECT_EQ(Describe(Decode(byteByByte(c), c.timeout, EscapeGlue::Held)),
                  Describe(c.expected))
            << c.name;
    }
}

// An ESC glued to a mouse report comes only from a terminal that held it: from then on
// ESC and a letter is Esc and the letter.
TEST(KeyDecoderTest, AnEscGluedToAMouseReportShowsTheTerminalHoldsEsc) {
    KeyDecoder decoder;
    // The decoder starts out taking this as Alt+x, which has no key here and is dropped whole.
    EXPECT_EQ(Describe(decoder.Feed("\x1bx")), "");
    // Alt cannot be the reason for an ESC before a mouse report, so the ESC comes out as a key of
    // its own, followed by the move to (5 - 1) * 8 = 32 both ways.
    EXPECT_EQ(Describe(decoder.Feed("\x1b\x1b[<35;5;5M")), Describe({Key(kEsc), Move(32, 32)}));
    // The finding is kept in the decoder and changes how later reads are taken, so the order of
    // these calls matters.
    EXPECT_EQ(decoder.Glue(), EscapeGlue::Held);
    // The very bytes that gave nothing at the start now give two keys.
    EXPECT_EQ(Describe(decoder.Feed("\x1bx")), Describe({Key(kEsc), Key("x")}));
}

TEST(KeyDecoderTest, EscapeSettlesAfterThirtyMilliseconds) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed(kEsc).empty());
    EXPECT_TRUE(decoder.Pending());
    // Elapsed takes the time since the previous call, and the decoder adds it up: 20 + 9 = 29 ms
    // is still too short, and 1 more reaches the limit of 30, which already counts as passed.
    EXPECT_TRUE(decoder.Elapsed(20).empty());
    EXPECT_TRUE(decoder.Elapsed(9).empty());
    EXPECT_EQ(Describe(decoder.Elapsed(1)), Describe({Key(kEsc)}));
    // Once the ESC has been handed out nothing is kept, so it cannot come out a second time.
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, BytesRestartTheEscapeTimer) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Elapsed(25);
    // This byte sets the count back to zero. Without that, the next 25 ms would make 50 and the
    // unfinished sequence would be given up before its last byte came.
    decoder.Feed("[");
    // 25 + 25 ms in all, but only 25 since the last byte.
    EXPECT_TRUE(decoder.Elapsed(25).empty());
    // The three bytes, each from its own read, still join into the sequence for Down.
    EXPECT_EQ(Describe(decoder.Feed("B")), Describe({Ext(80)}));
}

// A plain key is handed out at once and leaves nothing waiting. Time passing or an explicit
// timeout must then add no event, however long the pause, so neither call needs a look at Pending
// first.
TEST(KeyDecoderTest, TimeoutWithNothingKeptDoesNothing) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed("q")), Describe({Key("q")}));
    EXPECT_FALSE(decoder.Pending());
    EXPECT_TRUE(decoder.Elapsed(1000).empty());
    EXPECT_TRUE(decoder.Timeout().empty());
}

}  // namespace

/*
 * Checks a decoder that turns raw terminal bytes into DOS-style keys, mouse reports and control
 * events. A table gives the bytes of each read, whether the escape timeout passes afterwards, and
 * the events that must come out. Two tests run the whole table, once with the reads as written and
 * once a byte at a time; both send it through Decode and compare results as text made by Describe.
 * The remaining tests drive the timer by hand, passing milliseconds as arguments.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DecodedInput;
using platform::KeyDecoder;
using Kind = DecodedInput::Kind;

// Short names for the factories keep the table readable. Deducing the type from the address works
// only while each factory has a single overload.
const auto Key = &DecodedInput::DosKey;
// Takes the code of a DOS extended key, so Ext(72) is the up arrow and Ext(59) is F1.
const auto Ext = &DecodedInput::ExtendedKey;
// For kinds that carry no data of their own, such as Interrupt; the other fields keep their
// defaults, and Describe prints just the kind.
DecodedInput Event(Kind kind) {
    DecodedInput event;
    event.kind = kind;
    return event;
}
// One bit per button, so states combine with |: kRight | kMiddle is 6.
enum Held : unsigned { kNone = 0, kLeft = 1, kRight = 2, kMiddle = 4 };
// Takes driver pixels, not terminal cells: a report for cell 10,5 is expected as (10 - 1) * 8 = 72
// and (5 - 1) * 8 = 32. The mask is everything still down after the report, not what changed, so
// releasing left while right stays down expects kRight.
DecodedInput Mouse(int x, int y, unsigned held) {
    DecodedInput event;
    event.kind = Kind::Mouse;
    // The order must match the fields of the report: left, right, middle. All three are bools, so
    // a swap would still compile.
    event.mouse = {x, y, (held & kLeft) != 0, (held & kRight) != 0, (held & kMiddle) != 0};
    return event;
}

// Equal text stands for equal events, and a failed comparison prints something readable. An empty
// list gives an empty string, so a case that expects nothing fails on any event.
std::string Describe(const std::vector<DecodedInput>& events) {
    std::string text;
    for (const DecodedInput& e : events) {
        // A new kind needs its own case here, or it would print as a bare separator.
        switch (e.kind) {
            case Kind::Key:
                text += "key";
                // Where char is signed, the byte 0x82 would print as -126 without the cast; with
                // it the key reads "key 130".
                for (char c : e.key) text += " " + std::to_string(static_cast<unsigned char>(c));
                break;
            case Kind::Mouse:
                text += "mouse " + std::to_string(e.mouse.x) + "," + std::to_string(e.mouse.y) +
                        (e.mouse.left ? " L" : "") + (e.mouse.right ? " R" : "") +
                        (e.mouse.middle ? " M" : "");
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
        // Closing each event keeps one key of two bytes, "key 97 98; ", distinct from two keys,
        // "key 97; key 98; ".
        text += "; ";
    }
    return text;
}

struct Case {
    const char* name;
    // Commas separate reads, while adjacent literals join into one: "\xc3" "d" is a single read,
    // split because the hex escape would otherwise swallow the d. A literal also stops at its
    // first NUL, hence std::string(1, '\0') for ctrl+space.
    std::vector<std::string> reads;  // what each read() returned
    bool timeout;                    // the ESC timeout passes after the last read
    std::vector<DecodedInput> expected;
};

// One decoder serves all reads of a case, since half a sequence and the held mouse buttons must
// carry over from read to read. A new one per call keeps cases independent.
std::vector<DecodedInput> Decode(const std::vector<std::string>& reads, bool timeout) {
    KeyDecoder decoder;
    std::vector<DecodedInput> events;
    for (const std::string& bytes : reads) {
        for (DecodedInput& e : decoder.Feed(bytes)) events.push_back(std::move(e));
    }
    // Calling Timeout directly keeps the table free of the length of the delay.
    if (timeout) {
        for (DecodedInput& e : decoder.Timeout()) events.push_back(std::move(e));
    }
    return events;
}

// Must stay above the table, which copies it during initialization; objects in one file are
// constructed in order of definition.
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
    {"ESC ESC is one ESC key, then the next", {"\x1b\x1b"}, true, {Key(kEsc), Key(kEsc)}},
    {"ESC then an arrow", {"\x1b\x1b[A"}, false, {Key(kEsc), Ext(72)}},
    {"ESC before Ctrl+C", {"\x1b\x03"}, false, {Key(kEsc), Event(Kind::Interrupt)}},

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

    // SGR mouse reports: cells from 1, driver pixels 8 per cell from 0.
    {"left press", {"\x1b[<0;10;5M"}, false, {Mouse(72, 32, kLeft)}},
    {"left click in one read", {"\x1b[<0;10;5M\x1b[<0;10;5m"}, false,
     {Mouse(72, 32, kLeft), Mouse(72, 32, kNone)}},
    {"right and middle", {"\x1b[<2;1;1M\x1b[<1;80;25M"}, false,
     {Mouse(0, 0, kRight), Mouse(632, 192, kRight | kMiddle)}},
    {"held buttons kept across reports", {"\x1b[<0;2;2M\x1b[<2;2;2M\x1b[<0;2;2m"}, false,
     {Mouse(8, 8, kLeft), Mouse(8, 8, kLeft | kRight), Mouse(8, 8, kRight)}},
    {"drag and motion", {"\x1b[<0;1;1M\x1b[<32;3;1M\x1b[<0;3;1m\x1b[<35;4;2M"}, false,
     {Mouse(0, 0, kLeft), Mouse(16, 0, kLeft), Mouse(16, 0, kNone), Mouse(24, 8, kNone)}},
    {"modifier bits do not matter", {"\x1b[<16;5;5M"}, false, {Mouse(32, 32, kLeft)}},
    {"wheel ignored", {"\x1b[<64;5;5M\x1b[<65;5;5M"}, false, {}},
    {"report split across reads", {"\x1b[<0;1", "0;5", "M"}, false, {Mouse(72, 32, kLeft)}},
    {"cells past any window are held to a bound", {"\x1b[<0;555555555;2000000000M"}, false,
     {Mouse(8 * 4095, 8 * 4095, kLeft)}},
    {"report past the screen is not clamped here", {"\x1b[<35;100;40M"}, false,
     {Mouse(792, 312, kNone)}},
    {"malformed report dropped", {"\x1b[<0;10Mx\x1b[<0;1;2;3My"}, false, {Key("x"), Key("y")}},
    {"old style report", {"\x1b[M *%\x1b[M#*%"}, false,
     {Mouse(72, 32, kLeft), Mouse(72, 32, kNone)}},
};
// clang-format on

TEST(KeyDecoderTest, DecodesTerminalInput) {
    for (const Case& c : kCases) {
        // A mismatch is reported with the case name and the loop goes on, so one run shows every
        // failing case.
        EXPECT_EQ(Describe(Decode(c.reads, c.timeout)), Describe(c.expected)) << c.name;
    }
}

// However the bytes are split into reads, the same input comes out.
TEST(KeyDecoderTest, ByteByByteReadsGiveTheSameInput) {
    for (const Case& c : kCases) {
        std::vector<std::string> bytes;
        for (const std::string& read : c.reads) {
            // Builds a one-character string, NUL included, so "\x1b[A" becomes three reads.
            for (char b : read) bytes.emplace_back(1, b);
        }
        EXPECT_EQ(Describe(Decode(bytes, c.timeout)), Describe(c.expected)) << c.name;
    }
}

TEST(KeyDecoderTest, EscapeSettlesAfterThirtyMilliseconds) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed(kEsc).empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_TRUE(decoder.Elapsed(20).empty());
    EXPECT_TRUE(decoder.Elapsed(9).empty());
    // The calls add up: 20 + 9 = 29 ms still holds the ESC back, and the 30th releases it as a
    // key.
    EXPECT_EQ(Describe(decoder.Elapsed(1)), Describe({Key(kEsc)}));
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, BytesRestartTheEscapeTimer) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Elapsed(25);
    decoder.Feed("[");
    // 25 + 25 ms in all, but only 25 since the last byte.
    EXPECT_TRUE(decoder.Elapsed(25).empty());
    // This is the check that proves the restart. Had the timer run on to 50 ms, the unfinished
    // sequence would have been dropped without an event, leaving the check above satisfied, and B
    // would arrive here as a plain letter.
    EXPECT_EQ(Describe(decoder.Feed("B")), Describe({Ext(80)}));
}

TEST(KeyDecoderTest, TimeoutWithNothingKeptDoesNothing) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed("q")), Describe({Key("q")}));
    EXPECT_FALSE(decoder.Pending());
    // Far beyond the 30 ms limit, yet with no bytes kept there is nothing to settle, and q must
    // not come out twice.
    EXPECT_TRUE(decoder.Elapsed(1000).empty());
    EXPECT_TRUE(decoder.Timeout().empty());
}

}  // namespace

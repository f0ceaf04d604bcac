#include "platform/programs/teletype.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/console/cp437.h"
#include "platform/console/screen.h"

namespace platform {

namespace {

// Where the teletype stands inside an escape sequence, which is dropped whole.
enum class EscapeState { None, Escape, EscapeIntermediate, Csi, Osc, OscEscape };

// The longest control sequence parameter string kept for SGR; the rest is dropped.
constexpr size_t kMostCsiParameters = 64;

struct TeletypeState {
    EscapeState escape = EscapeState::None;
    std::string csiParameters;  // of the control sequence being read, for SGR
    // SGR as ANSI.SYS shows it: the colours a program started with are its defaults, bold
    // makes the foreground bright, blink sets the attribute's blink bit, reverse shows
    // black on grey and conceal black on black (both keep the bright and blink bits), and
    // the resets 22, 25, 27 and 28 bring back what was there before.
    uint8_t defaultAttr = 0x07;
    int foreground = 7;         // 0 to 7
    int background = 0;         // 0 to 7
    bool bold = false;          // 1 (or a bright default), until 22
    bool brightColour = false;  // 90-97, until another foreground
    bool blink = false;
    bool reverse = false;
    bool conceal = false;
    Utf8Decoder utf8;  // a character may be split across two writes
};

TeletypeState gTeletype;

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as DOS
// numbers them.
constexpr int kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The attribute the text is written in, from the state as ANSI.SYS's masks would leave
// it: reverse keeps the bright and blink bits and makes the rest black on grey (AND F8h,
// OR 70h), conceal keeps them and makes the rest black on black (AND 88h).
void ApplyState() {
    const TeletypeState& t = gTeletype;
    auto attr = static_cast<uint8_t>(
        MakeAttr(t.foreground | (t.bold || t.brightColour ? 8 : 0), t.background) |
        (t.blink ? kBlinkBit : 0));
    if (t.reverse) attr = static_cast<uint8_t>((attr & 0x88) | 0x70);
    if (t.conceal) attr = static_cast<uint8_t>(attr & 0x88);
    Screen().attr = attr;
}

// Every rendition as the program's output began.
void SetDefaults() {
    const uint8_t attr = gTeletype.defaultAttr;
    gTeletype.foreground = AttrFg(attr) & 7;
    gTeletype.background = AttrBg(attr);
    gTeletype.bold = AttrFg(attr) >= 8;
    gTeletype.brightColour = false;
    gTeletype.blink = AttrBlinks(attr);
    gTeletype.reverse = false;
    gTeletype.conceal = false;
}

// One SGR number; false when the rest of the sequence is not for the text screen.
bool ApplySgrNumber(int n) {
    TeletypeState& t = gTeletype;
    if (n == 0) {
        SetDefaults();
    } else if (n == 1 || n == 22) {
        t.bold = n == 1;
    } else if (n == 5 || n == 25) {
        t.blink = n == 5;
    } else if (n == 7 || n == 27) {
        t.reverse = n == 7;
    } else if (n == 8 || n == 28) {
        t.conceal = n == 8;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
        t.foreground = kAnsiToDos[n % 10];
        t.brightColour = n >= 90;
    } else if (n == 39) {
        t.foreground = AttrFg(t.defaultAttr) & 7;
        t.brightColour = false;
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
        // The text screen has no bright backgrounds.
        t.background = kAnsiToDos[n % 10];
    } else if (n == 49) {
        t.background = AttrBg(t.defaultAttr);
    } else if (n == 38 || n == 48) {
        return false;  // 256 and 24-bit colours: the rest of the sequence is their value
    }
    return true;
}

void ApplySgr(std::string_view parameters) {
    size_t start = 0;
    do {
        const size_t end = std::min(parameters.find_first_of(";:", start), parameters.size());
        int n = 0;
        for (size_t i = start; i < end; ++i) {
            if (parameters[i] < '0' || parameters[i] > '9') return;  // not plain SGR
            n = std::min(n * 10 + (parameters[i] - '0'), 1000);
        }
        const bool more = ApplySgrNumber(n);
        ApplyState();
        if (!more) return;
        start = end + 1;
    } while (start <= parameters.size());
}

// A byte inside an escape sequence; false when the teletype stands outside one.
bool EscapeByte(uint8_t b) {
    switch (gTeletype.escape) {
        case EscapeState::None:
            return false;
        case EscapeState::Escape:
            if (b == '[') {
                gTeletype.escape = EscapeState::Csi;
                gTeletype.csiParameters.clear();
            } else if (b == ']') {
                gTeletype.escape = EscapeState::Osc;
            } else {
                // "ESC ( B" and the like: intermediates, then one final byte.
                gTeletype.escape =
                    b >= 0x20 && b <= 0x2F ? EscapeState::EscapeIntermediate : EscapeState::None;
            }
            return true;
        case EscapeState::EscapeIntermediate:
            if (b < 0x20 || b > 0x2F) gTeletype.escape = EscapeState::None;
            return true;
        case EscapeState::Csi:
            if (b >= 0x40 && b <= 0x7E) {
                gTeletype.escape = EscapeState::None;
                if (b == 'm') ApplySgr(gTeletype.csiParameters);
            } else if (gTeletype.csiParameters.size() < kMostCsiParameters) {
                gTeletype.csiParameters.push_back(static_cast<char>(b));
            }
            return true;
        case EscapeState::Osc:
            if (b == 0x07) gTeletype.escape = EscapeState::None;
            if (b == 0x1B) gTeletype.escape = EscapeState::OscEscape;
            return true;
        case EscapeState::OscEscape:
            gTeletype.escape = EscapeState::None;
            return true;
    }
    return false;
}

// A byte of text: ASCII as it is, UTF-8 through the decoder, other control bytes dropped.
void TextByte(uint8_t b) {
    if (b >= 0x80 || gTeletype.utf8.InCharacter()) {
        const Utf8Decoder::Result r = gTeletype.utf8.Feed(b);
        if (r.cutShort || r.status == Utf8Decoder::Status::Invalid) PutCharacter('?');
        if (r.status == Utf8Decoder::Status::Complete) {
            PutCharacter(UnicodeToCp437(r.codePoint).value_or('?'));
        }
    } else if (b >= 0x20) {
        PutCharacter(b);
    }
}

}  // namespace

void TeletypeStart() {
    gTeletype = TeletypeState{};
    gTeletype.defaultAttr = Screen().attr;
    SetDefaults();
}

void TeletypeWrite(std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (EscapeByte(b)) continue;
        switch (b) {
            case 0x1B:
                gTeletype.escape = EscapeState::Escape;
                break;
            case '\n':
                NewLine();
                break;
            case '\r':
                Screen().column = 1;
                break;
            case '\b':
                if (Screen().column > 1) --Screen().column;
                break;
            case '\t':
                do {
                    PutCharacter(' ');
                } while (Screen().column != 1 && (Screen().column - 1) % 8 != 0);
                break;
            default:
                TextByte(b);
                break;
        }
    }
}

}  // namespace platform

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
    // SGR as ANSI.SYS shows it: the colours a program started with are its defaults, and
    // bold makes the foreground bright.
    uint8_t defaultAttr = 0x07;
    bool bold = false;
    int foreground = 7;  // 0 to 7, before bold
    Utf8Decoder utf8;    // a character may be split across two writes
};

TeletypeState gTeletype;

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as DOS
// numbers them.
constexpr int kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void SetAttr(uint8_t attr) {
    Screen().attr = attr;
}

void ApplySgrForeground() {
    SetAttr(MakeAttr(gTeletype.foreground | (gTeletype.bold ? 8 : 0), AttrBg(Screen().attr)));
}

// One SGR number; false when the rest of the sequence is not for the text screen.
bool ApplySgrNumber(int n) {
    const uint8_t attr = Screen().attr;
    const uint8_t fallback = gTeletype.defaultAttr;
    if (n == 0) {
        gTeletype.bold = false;
        gTeletype.foreground = AttrFg(fallback) & 7;
        SetAttr(fallback);
    } else if (n == 1 || n == 22) {
        gTeletype.bold = n == 1;
        ApplySgrForeground();
    } else if (n >= 30 && n <= 37) {
        gTeletype.foreground = kAnsiToDos[n - 30];
        ApplySgrForeground();
    } else if (n == 39) {
        gTeletype.foreground = AttrFg(fallback) & 7;
        ApplySgrForeground();
    } else if (n >= 90 && n <= 97) {
        SetAttr(MakeAttr(kAnsiToDos[n - 90] | 8, AttrBg(attr)));
    } else if (n >= 40 && n <= 47) {
        SetAttr(MakeAttr(AttrFg(attr), kAnsiToDos[n - 40]));
    } else if (n >= 100 && n <= 107) {
        // The text screen has no bright backgrounds.
        SetAttr(MakeAttr(AttrFg(attr), kAnsiToDos[n - 100]));
    } else if (n == 49) {
        SetAttr(MakeAttr(AttrFg(attr), AttrBg(fallback)));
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
        if (!ApplySgrNumber(n)) return;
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
    const uint8_t attr = Screen().attr;
    gTeletype = TeletypeState{};
    gTeletype.defaultAttr = attr;
    gTeletype.bold = AttrFg(attr) >= 8;
    gTeletype.foreground = AttrFg(attr) & 7;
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

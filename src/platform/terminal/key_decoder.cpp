#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "platform/console/cp437.h"

namespace platform {

namespace {

// clang-format off
// DOS scan codes of the extended keys.
enum Scan : uint8_t {
    kShiftTab = 15,
    kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63,
    kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68,
    kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
    kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
    kF11 = 133, kF12 = 134,
};

struct KeyRow {
    std::string_view bytes;
    uint8_t scan;
};

// xterm, VT220 and most terminals since.
constexpr KeyRow kXtermKeys[] = {
    // Cursor keys, normal and application mode.
    {"\033[A", kUp}, {"\033[B", kDown}, {"\033[C", kRight}, {"\033[D", kLeft},
    {"\033[H", kHome}, {"\033[F", kEnd},
    {"\033OA", kUp}, {"\033OB", kDown}, {"\033OC", kRight}, {"\033OD", kLeft},
    {"\033OH", kHome}, {"\033OF", kEnd},
    // F1 to F4; the keys sent by number are in kNumberedKeys.
    {"\033OP", kF1}, {"\033OQ", kF2}, {"\033OR", kF3}, {"\033OS", kF4},
    {"\033[Z", kShiftTab},
};

// rxvt: Shift and Ctrl with the cursor keys.
constexpr KeyRow kRxvtKeys[] = {
    {"\033[a", kUp}, {"\033[b", kDown}, {"\033[c", kRight}, {"\033[d", kLeft},
    {"\033Oa", kUp}, {"\033Ob", kDown}, {"\033Oc", kRight}, {"\033Od", kLeft},
};

// The Linux console's function keys.
constexpr KeyRow kLinuxKeys[] = {
    {"\033[[A", kF1}, {"\033[[B", kF2}, {"\033[[C", kF3}, {"\033[[D", kF4}, {"\033[[E", kF5},
};

// xterm's keys with a modifier: '_' stands for each modifier. The DOS key is the plain one.
constexpr KeyRow kXtermModifiedKeys[] = {
    {"\033[1;_A", kUp}, {"\033[1;_B", kDown}, {"\033[1;_C", kRight}, {"\033[1;_D", kLeft},
    {"\033[1;_H", kHome}, {"\033[1;_F", kEnd},
    {"\033[1;_P", kF1}, {"\033[1;_Q", kF2}, {"\033[1;_R", kF3}, {"\033[1;_S", kF4},
    {"\033O_P", kF1}, {"\033O_Q", kF2}, {"\033O_R", kF3}, {"\033O_S", kF4},
};
// 1 + the sum of Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr std::string_view kXtermModifiers[] = {"2", "3", "4", "5", "6", "7", "8", "9",
                                                "10", "11", "12", "13", "14", "15", "16"};
// Ctrl, Shift, Ctrl+Shift.
constexpr std::string_view kRxvtModifiers[] = {"^", "$", "@"};

// Keys sent as ESC [ number ~, and which terminals send each number. With a modifier,
// xterm writes ESC [ number ; modifier ~ and rxvt puts its modifier in place of the '~'.
enum Senders : uint8_t { kXterm = 1, kRxvt = 2, kBoth = kXterm | kRxvt };
struct NumberedKey {
    std::string_view number;
    uint8_t scan;
    uint8_t senders;
};
constexpr NumberedKey kNumberedKeys[] = {
    {"1", kHome, kXterm}, {"2", kIns, kBoth}, {"3", kDel, kBoth}, {"4", kEnd, kXterm},
    {"5", kPgUp, kBoth}, {"6", kPgDn, kBoth}, {"7", kHome, kRxvt}, {"8", kEnd, kRxvt},
    {"11", kF1, kRxvt}, {"12", kF2, kRxvt}, {"13", kF3, kRxvt}, {"14", kF4, kRxvt},
    {"15", kF5, kBoth}, {"17", kF6, kBoth}, {"18", kF7, kBoth}, {"19", kF8, kBoth},
    {"20", kF9, kBoth}, {"21", kF10, kBoth}, {"23", kF11, kBoth}, {"24", kF12, kBoth},
};

// clang-format on

using KeyTable = std::map<std::string, uint8_t, std::less<>>;

const KeyTable& Keys() {
    static const KeyTable table = [] {
        KeyTable keys;
        auto add = [&keys](const auto& rows) {
            for (const KeyRow& row : rows) keys.emplace(row.bytes, row.scan);
        };
        auto addModified = [&keys](const auto& rows, const auto& modifiers) {
            for (const KeyRow& row : rows) {
                const size_t at = row.bytes.find('_');
                for (std::string_view modifier : modifiers) {
                    std::string bytes(row.bytes);
                    bytes.replace(at, 1, modifier);
                    keys.emplace(std::move(bytes), row.scan);
                }
            }
        };
        add(kXtermKeys);
        add(kRxvtKeys);
        add(kLinuxKeys);
        addModified(kXtermModifiedKeys, kXtermModifiers);
        for (const NumberedKey& key : kNumberedKeys) {
            const std::string csi = "\033[" + std::string(key.number);
            keys.emplace(csi + "~", key.scan);
            if (key.senders & kXterm) {
                for (std::string_view modifier : kXtermModifiers) {
                    keys.emplace(csi + ";" + std::string(modifier) + "~", key.scan);
                }
            }
            if (key.senders & kRxvt) {
                for (std::string_view modifier : kRxvtModifiers) {
                    keys.emplace(csi + std::string(modifier), key.scan);
                }
            }
        }
        return keys;
    }();
    return table;
}

constexpr size_t kLongestKey = 8;  // "\033[24;16~"

// Single bytes with a meaning of their own; other bytes below 32 are the DOS control keys
// Ctrl+A to Ctrl+_ as they are.
struct ControlRow {
    uint8_t byte;
    DecodedInput::Kind kind;
    std::string_view key;
};
constexpr ControlRow kControlBytes[] = {
    {0x03, DecodedInput::Kind::Interrupt, ""},
    {0x0C, DecodedInput::Kind::Repaint, ""},
    {0x1A, DecodedInput::Kind::Suspend, ""},
    {'\r', DecodedInput::Kind::Key, "\r"},
    {'\n', DecodedInput::Kind::Key, "\r"},
    {0x7F, DecodedInput::Kind::Key, "\b"},
    {'\b', DecodedInput::Kind::Key, "\b"},
    // Ctrl+Space: DOS has it as the extended key 3.
    {0x00, DecodedInput::Kind::Key, std::string_view("\0\3", 2)},
};

// The end of a control sequence: ESC [ or ESC O, parameter bytes, intermediate bytes,
// then a final byte.
struct SequenceEnd {
    enum { Partial, Complete, Broken } status = Partial;
    size_t length = 0;  // Complete: through the final byte; Broken: up to the stray byte
};

SequenceEnd FindSequenceEnd(std::string_view bytes) {
    for (size_t i = 2; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x40 && b <= 0x7E) return {SequenceEnd::Complete, i + 1};
        if (b < 0x20 || b > 0x3F) return {SequenceEnd::Broken, i};
    }
    return {SequenceEnd::Partial, 0};
}

// "b;x;y" of a mouse report; nothing when it is not three numbers.
std::optional<std::array<int, 3>> ParseMouseNumbers(std::string_view text) {
    std::array<int, 3> numbers{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != ';') return std::nullopt;
            ++p;
        }
        const auto [next, error] = std::from_chars(p, end, numbers[i]);
        if (error != std::errc{} || numbers[i] < 0) return std::nullopt;
        p = next;
    }
    if (p != end) return std::nullopt;
    return numbers;
}

// How a mouse report ended: the old report (ESC [ M), or SGR's M for a press or m for a
// release.
enum class MouseEnd { Old, SgrPress, SgrRelease };

void EmitMouse(int buttonCode, int column, int row, MouseEnd end, std::vector<DecodedInput>& out) {
    // The wheel and buttons past the third.
    if (buttonCode & (64 | 128)) return;
    constexpr uint8_t kButtonOfCode[3] = {kLeftButton, kMiddleButton, kRightButton};
    const int button = buttonCode & 3;
    MouseReport report;
    if (buttonCode & 32) {
        // A move, whatever button it names: rxvt-unicode names the last one released.
        report.kind = MouseReport::Kind::Move;
    } else if (end == MouseEnd::SgrRelease || (end == MouseEnd::Old && button == 3)) {
        // A release leaves no button held: the old report does not say which one it was,
        // and a terminal whose own menu took a press never reports that one's release.
        report.kind = MouseReport::Kind::Release;
        report.buttons = kAllButtons;
    } else if (button == 3) {
        // A press of no button: only where the pointer is (rxvt-unicode's first move).
        report.kind = MouseReport::Kind::Move;
    } else {
        report.kind = MouseReport::Kind::Press;
        report.buttons = kButtonOfCode[button];
    }
    // A terminal reports cells from 1; anything past any real window is held to a bound
    // so that the pixel value cannot overflow (the driver's limits clamp it further).
    constexpr int kLargestCell = 4096;
    report.x = 8 * (std::clamp(column, 1, kLargestCell) - 1);
    report.y = 8 * (std::clamp(row, 1, kLargestCell) - 1);
    DecodedInput event;
    event.kind = DecodedInput::Kind::Mouse;
    event.mouse = report;
    out.push_back(event);
}

}  // namespace

DecodedInput DecodedInput::DosKey(std::string key) {
    DecodedInput event;
    event.key = std::move(key);
    return event;
}

DecodedInput DecodedInput::ExtendedKey(uint8_t scan) {
    return DosKey(std::string{'\0', static_cast<char>(scan)});
}

std::vector<DecodedInput> KeyDecoder::Feed(std::string_view bytes) {
    std::vector<DecodedInput> out;
    if (bytes.empty()) return out;
    idleMs_ = 0;
    pending_ += bytes;
    size_t at = 0;
    while (at < pending_.size()) {
        const Step step = DecodeAt(std::string_view(pending_).substr(at), out);
        if (step.partial) break;
        at += step.length;
    }
    pending_.erase(0, at);
    return out;
}

std::vector<DecodedInput> KeyDecoder::Elapsed(int ms) {
    if (pending_.empty()) return {};
    idleMs_ += ms;
    if (idleMs_ < kEscapeTimeoutMs) return {};
    return Timeout();
}

std::vector<DecodedInput> KeyDecoder::Timeout() {
    std::vector<DecodedInput> out;
    // What is kept is one unfinished sequence, after the ESCs that may have been Alt for
    // it: each of those, and a lone ESC, is the ESC key.
    std::string_view rest = pending_;
    while (!rest.empty() && rest[0] == '\033' && (rest.size() == 1 || rest[1] == '\033')) {
        out.push_back(DecodedInput::DosKey("\033"));
        rest.remove_prefix(1);
    }
    // Where the terminal held a lone ESC, ESC [ or ESC O with no more after it was Esc and
    // a key typed later; what stands after the ESC is all printable.
    if (glue_ == EscapeGlue::Held && rest.size() == 2 && rest[0] == '\033') {
        out.push_back(DecodedInput::DosKey("\033"));
        out.push_back(DecodedInput::DosKey(std::string(1, rest[1])));
    }
    pending_.clear();
    idleMs_ = 0;
    return out;
}

KeyDecoder::Step KeyDecoder::DecodeAt(std::string_view bytes, std::vector<DecodedInput>& out) {
    const auto b = static_cast<uint8_t>(bytes[0]);
    if (b == 0x1B) return DecodeEscape(bytes, out);
    if (b >= 0x80) return DecodeUtf8(bytes, out);
    for (const ControlRow& row : kControlBytes) {
        if (row.byte != b) continue;
        DecodedInput event;
        event.kind = row.kind;
        event.key = row.key;
        out.push_back(std::move(event));
        return {false, 1};
    }
    out.push_back(DecodedInput::DosKey(std::string(1, static_cast<char>(b))));
    return {false, 1};
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view bytes, std::vector<DecodedInput>& out) {
    if (bytes.size() == 1) return {true, 0};
    const KeyTable& keys = Keys();
    for (size_t length = 2; length <= std::min(bytes.size(), kLongestKey); ++length) {
        const auto found = keys.find(bytes.substr(0, length));
        if (found != keys.end()) {
            out.push_back(DecodedInput::ExtendedKey(found->second));
            return {false, length};
        }
    }
    // The start of a key in the table: wait for the rest.
    const auto next = keys.lower_bound(bytes);
    if (next != keys.end() && next->first.starts_with(bytes)) return {true, 0};

    const auto second = static_cast<uint8_t>(bytes[1]);
    if (second == '[' || second == 'O') {
        // The old mouse report: ESC [ M and three bytes, each 32 + a number.
        if (bytes.starts_with("\033[M")) {
            if (bytes.size() < 6) return {true, 0};
            EmitMouse(static_cast<uint8_t>(bytes[3]) - 32, static_cast<uint8_t>(bytes[4]) - 32,
                      static_cast<uint8_t>(bytes[5]) - 32, MouseEnd::Old, out);
            return {false, 6};
        }
        const SequenceEnd end = FindSequenceEnd(bytes);
        if (end.status == SequenceEnd::Partial) return {true, 0};
        if (end.status == SequenceEnd::Complete && bytes.starts_with("\033[<")) {
            // SGR mouse report: ESC [ < button ; column ; row, M for a press, m for a release.
            const char final = bytes[end.length - 1];
            const auto numbers = ParseMouseNumbers(bytes.substr(3, end.length - 4));
            if (numbers && (final == 'M' || final == 'm')) {
                EmitMouse((*numbers)[0], (*numbers)[1], (*numbers)[2],
                          final == 'M' ? MouseEnd::SgrPress : MouseEnd::SgrRelease, out);
            }
        }
        // Any other sequence is dropped whole.
        return {false, end.length};
    }
    if (second == 0x1B) return DecodeEscapeBeforeEscape(bytes, out);
    // ESC before a control byte is the ESC key. ESC and a printable character is Alt with
    // that key, which DOS programs never see, unless the terminal held a lone ESC until
    // this key came: then it is Esc, and the key is decoded on its own.
    if (second < 0x20 || second >= 0x7F || glue_ == EscapeGlue::Held) {
        out.push_back(DecodedInput::DosKey("\033"));
        return {false, 1};
    }
    return {false, 2};
}

KeyDecoder::Step KeyDecoder::DecodeEscapeBeforeEscape(std::string_view bytes,
                                                      std::vector<DecodedInput>& out) {
    const std::string_view rest = bytes.substr(1);
    if (rest.size() == 1) return {true, 0};
    const auto third = static_cast<uint8_t>(rest[1]);
    if (third == '[' || third == 'O') {
        std::vector<DecodedInput> after;
        const Step step = DecodeEscape(rest, after);
        if (step.partial) return step;
        // A key sent with Alt as ESC and the key's own sequence (rxvt's Alt+Down is
        // ESC ESC [ B) is that key, as the other modifier forms are. Where the terminal
        // holds a lone ESC, it is Esc and then the key.
        const bool key = after.size() == 1 && after[0].kind == DecodedInput::Kind::Key;
        if (key && glue_ == EscapeGlue::Alt) {
            out.push_back(after[0]);
            return {false, 1 + step.length};
        }
        // No terminal sends a mouse report with Alt that way: the ESC was held until the
        // mouse moved, so this terminal holds a lone ESC.
        if (after.size() == 1 && after[0].kind == DecodedInput::Kind::Mouse) {
            glue_ = EscapeGlue::Held;
        }
    }
    out.push_back(DecodedInput::DosKey("\033"));
    return {false, 1};
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(std::string_view bytes, std::vector<DecodedInput>& out) {
    Utf8Decoder decoder;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(bytes[i]));
        // A character cut short is dropped; the byte that cut it is decoded afresh.
        if (result.cutShort) return {false, i};
        switch (result.status) {
            case Utf8Decoder::Status::Partial:
                continue;
            case Utf8Decoder::Status::Invalid:
                return {false, i + 1};
            case Utf8Decoder::Status::Complete: {
                // Only the characters above ASCII: the pictures of the control range
                // would arrive as control keys.
                const std::optional<uint8_t> ch = UnicodeToCp437(result.codePoint);
                if (ch && *ch >= 0x80)
                    out.push_back(DecodedInput::DosKey(std::string(1, static_cast<char>(*ch))));
                return {false, i + 1};
            }
        }
    }
    return {true, 0};
}

}  // namespace platform

/*
 * Translates between code page 437 bytes, Unicode and UTF-8, with plain ASCII substitutes for the
 * glyphs. One table of code points is the source for the lookups in both directions and for the
 * UTF-8 forms, which are worked out at compile time. Incoming UTF-8 passes byte by byte through
 * Utf8Decoder, whose state between calls lets it report broken characters as well as whole ones.
 * Bytes below 0x80 have two readings: the glyph lookups give the screen picture, while the text
 * conversions keep them as ASCII, control bytes included.
 */
#include "platform/console/cp437.h"

#include <array>

namespace platform {

namespace {

// The glyphs of the VGA's character ROM, byte for byte.
constexpr std::array<uint32_t, 256> kUnicode = {
    // 0x00: the pictures of the control range; 0 shows as a blank
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80: accented letters and currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0: Greek letters and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Stand-ins for terminals that cannot show the glyphs; ASCII stands for itself.
constexpr std::array<char, 256> MakeAscii() {
    std::array<char, 256> ascii{};
    // Starts as the identity, which is final only for 0x20 to 0x7E; the steps below overwrite the
    // rest.
    for (int i = 0; i < 256; ++i) ascii[static_cast<size_t>(i)] = static_cast<char>(i);
    constexpr char kControls[] = " oo****.#o#mfdd*><|!PS=|^v><L-^v";
    for (int i = 0; i < 32; ++i) ascii[static_cast<size_t>(i)] = kControls[i];
    constexpr char kHigh[] =
        "CueaaaaceeeiiiAA"   // 0x80
        "EaAooouuyOUcLYPf"   // 0x90
        "aiounNao?--%%!<>"   // 0xA0
        ":%#|++++++|+++++"   // 0xB0
        "++++-++++++++=++"   // 0xC0
        "+++++++++++#####"   // 0xD0: the last five are full and half blocks
        "aBGpEsutFOOd8oen"   // 0xE0
        "=+><()/~o..vn2# ";  // 0xF0
    for (int i = 0; i < 128; ++i) ascii[static_cast<size_t>(128 + i)] = kHigh[i];
    // Byte 127 shows as a small house on screen, so it needs a visible substitute instead of the
    // DEL control.
    ascii[127] = '^';
    return ascii;
}
constexpr std::array<char, 256> kAscii = MakeAscii();
// Spot checks that catch a character dropped from or added to the strings above, which would shift
// the substitutes after it.
static_assert(kAscii[176] == ':' && kAscii[178] == '#' && kAscii[251] == 'v');
static_assert(kAscii[196] == '-' && kAscii[179] == '|' && kAscii[218] == '+' && kAscii[16] == '>');

// The bytes have no terminator of their own; `length` says how many count.
struct Utf8Glyph {
    char bytes[4] = {};
    uint8_t length = 0;
};

// The lead byte carries the length mark and the top bits, and each later byte six more bits. For
// 0x2591 the three-byte branch gives E2, 96, 91.
constexpr Utf8Glyph EncodeUtf8(uint32_t cp) {
    Utf8Glyph glyph;
    auto put = [&glyph](uint32_t byte) { glyph.bytes[glyph.length++] = static_cast<char>(byte); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return glyph;
}

constexpr std::array<Utf8Glyph, 256> MakeUtf8() {
    std::array<Utf8Glyph, 256> table{};
    for (size_t i = 0; i < 256; ++i) table[i] = EncodeUtf8(kUnicode[i]);
    return table;
}
// Built once in static storage, which is why Cp437Utf8 can return views that stay valid for the
// whole run.
constexpr std::array<Utf8Glyph, 256> kUtf8 = MakeUtf8();

// Writes the byte as four visible characters, with two lower-case hex digits: 0x1B becomes \x1b.
void AppendEscaped(std::string& out, uint8_t byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// Covers both control ranges of Unicode, with DEL (0x7F) at the start of the second.
bool IsControl(uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}

}  // namespace

// Gives the glyph and not the control meaning: 1 yields U+263A. Byte 0 yields a blank, which
// UnicodeToCp437 turns into 0x20, so 0 does not survive a round trip.
uint32_t Cp437ToUnicode(uint8_t ch) {
    return kUnicode[ch];
}

std::optional<uint8_t> UnicodeToCp437(uint32_t codePoint) {
    // ASCII keeps its meaning, control bytes included; only the pictures need a search.
    if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
    // Byte 0 is left out because its blank is ASCII and was answered above.
    for (size_t i = 1; i < 256; ++i) {
        // Jumps over the ASCII entries, which cannot match here, but still tests 0x7F in this same
        // pass, so U+2302 is found as 0x7F.
        if (i == 0x20) i = 0x7F;
        if (kUnicode[i] == codePoint) return static_cast<uint8_t>(i);
    }
    // The character has no glyph in the code page; the caller picks a substitute.
    return std::nullopt;
}

std::string_view Cp437Utf8(uint8_t ch) {
    const Utf8Glyph& glyph = kUtf8[ch];
    return {glyph.bytes, glyph.length};
}

char Cp437Ascii(uint8_t ch) {
    return kAscii[ch];
}

// Takes one byte and reports on the character it belongs to. For E2 96 91 the first two calls
// return Partial while codePoint_ grows from 0x2 to 0x96, and the third returns Complete with
// 0x2591. A single call can report both a cut-short character and the result for the new byte, so
// callers must look at cutShort as well as the status.
Utf8Decoder::Result Utf8Decoder::Feed(uint8_t byte) {
    if (needed_ > 0 && (byte & 0xC0) == 0x80) {
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--needed_ > 0) return {Status::Partial, 0};
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not characters.
        if (codePoint_ < min_ || (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF) ||
            codePoint_ > 0x10FFFF) {
            // needed_ has already reached 0, so the next byte starts a new character.
            return {Status::Invalid, 0};
        }
        return {Status::Complete, codePoint_};
    }
    // Anything but a continuation ends a character cut short; this byte starts afresh.
    const bool cutShort = needed_ > 0;
    // Cleared before the lead byte is examined, so that an invalid byte leaves no character
    // pending.
    needed_ = 0;
    if (byte < 0x80) return {Status::Complete, byte, cutShort};
    // C0 and C1 could only begin overlong forms of ASCII, so they are refused at once. Longer
    // overlong forms pass here and fail against min_ at their last byte: E0 80 80 gives 0, below
    // 0x800.
    if ((byte & 0xE0) == 0xC0 && byte >= 0xC2) {
        needed_ = 1;
        codePoint_ = byte & 0x1F;
        min_ = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        needed_ = 2;
        codePoint_ = byte & 0x0F;
        min_ = 0x800;
    } else if ((byte & 0xF8) == 0xF0 && byte <= 0xF4) {
        needed_ = 3;
        codePoint_ = byte & 0x07;
        min_ = 0x10000;
    } else {
        // Reached by continuation bytes with no lead, by C0 and C1, and by F5 to FF.
        return {Status::Invalid, 0, cutShort};
    }
    return {Status::Partial, 0, cutShort};
}

std::string Utf8ToCp437(std::string_view utf8, char replacement) {
    std::string out;
    // Enough for any input: each character or replacement written stands for at least one byte
    // read.
    out.reserve(utf8.size());
    Utf8Decoder decoder;
    for (char c : utf8) {
        const Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(c));
        // Written before the current byte's own result to keep the order: E2 followed by A gives
        // the replacement and then A.
        if (result.cutShort) out.push_back(replacement);
        if (result.status == Utf8Decoder::Status::Invalid) {
            out.push_back(replacement);
        } else if (result.status == Utf8Decoder::Status::Complete) {
            const std::optional<uint8_t> ch = UnicodeToCp437(result.codePoint);
            out.push_back(ch ? static_cast<char>(*ch) : replacement);
        }
    }
    // Text that ends inside a character still leaves a mark for it.
    if (decoder.InCharacter()) out.push_back(replacement);
    return out;
}

std::string Cp437ToPrintableUtf8(std::string_view cp437) {
    // The glyphs of 128-255 are all printable, so only ASCII's control bytes are escaped.
    return Utf8ToPrintable(Cp437NameToUtf8(cp437));
}

// Bytes below 0x80 are copied unchanged, not turned into pictures, so Utf8ToCp437 gives back the
// same bytes.
std::string Cp437NameToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += Cp437Utf8(byte);
        }
    }
    return out;
}

// Makes text fit for display: whole printable characters pass through, other bytes become escapes.
// A backslash already in the text is not escaped, so the result cannot be turned back reliably.
std::string Utf8ToPrintable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t start = 0;
    while (start < utf8.size()) {
        // One character from `start`; anything short of a whole printable one is shown as
        // its first byte, and the next byte starts afresh.
        Utf8Decoder decoder;
        size_t end = start;
        Utf8Decoder::Result result;
        // A lead byte cut short by another lead ends the character there, however the
        // bytes after it go on.
        do {
            result = decoder.Feed(static_cast<uint8_t>(utf8[end++]));
        } while (result.status == Utf8Decoder::Status::Partial && !result.cutShort &&
                 end < utf8.size());
        // A Complete status with cutShort set belongs to the byte after the broken character, so
        // it must not be accepted here. In E2 followed by (, only E2 is escaped and ( is read
        // again on the next pass.
        if (result.status == Utf8Decoder::Status::Complete && !result.cutShort &&
            !IsControl(result.codePoint)) {
            out.append(utf8, start, end - start);
            start = end;
        } else {
            // Only one byte is consumed, so the rest of a refused character is escaped in later
            // passes: C2 85, a control, becomes \xc2\x85.
            AppendEscaped(out, static_cast<uint8_t>(utf8[start]));
            ++start;
        }
    }
    return out;
}

}  // namespace platform

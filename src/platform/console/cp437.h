// Code page 437, the character set of the DOS text screen: its glyphs as Unicode, as
// UTF-8 for the terminal, and as readable ASCII for terminals without UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph the VGA shows for a byte. The control range has its pictures (1 is U+263A,
// 16 is U+25BA); 0 and 32 are blanks, 255 a no-break space.
uint32_t Cp437ToUnicode(uint8_t ch);
// The byte whose glyph is this code point, if CP437 has it.
std::optional<uint8_t> UnicodeToCp437(uint32_t codePoint);
// The glyph as UTF-8, precomputed (at most 3 bytes).
std::string_view Cp437Utf8(uint8_t ch);
// A printable ASCII character that reads like the glyph: shades as ':' and '#', box
// lines as '-', '|' and '+', arrows as '>' '<' '^' 'v', accented letters unaccented.
char Cp437Ascii(uint8_t ch);

// UTF-8 as it arrives, a byte at a time, kept across calls.
class Utf8Decoder {
  public:
    enum class Status {
        Partial,   // more bytes of this character are due
        Complete,  // `codePoint` holds the character
        Invalid,   // the bytes so far are not UTF-8 and were dropped
    };
    struct Result {
        Status status = Status::Partial;
        uint32_t codePoint = 0;
        bool cutShort = false;  // a character in progress ended early and was dropped
    };

    Result Feed(uint8_t byte);
    // True between the first and the last byte of a character.
    bool InCharacter() const { return needed_ > 0; }
    void Reset() { needed_ = 0; }

  private:
    uint32_t codePoint_ = 0;
    uint32_t min_ = 0;  // smallest code point this length may encode (no overlong forms)
    int needed_ = 0;    // continuation bytes still due
};

// CP437 text for a terminal's line output, such as a message on standard error: glyphs
// 128-255 as UTF-8, control bytes (0-31, 127) as \xNN so that none acts on the terminal.
std::string Cp437ToPrintableUtf8(std::string_view cp437);

// A DOS name as the host names it: 128-255 as UTF-8, ASCII (control bytes too) as it is.
std::string Cp437NameToUtf8(std::string_view cp437);

// Host text (a path, a message) for a terminal's line output: valid UTF-8 stays, control
// characters (C0, DEL, C1) and bytes that are not UTF-8 become \xNN, byte by byte.
std::string Utf8ToPrintable(std::string_view utf8);

// UTF-8 text as CP437 bytes; characters CP437 lacks and bytes that are not UTF-8 become
// `replacement`.
std::string Utf8ToCp437(std::string_view utf8, char replacement = '?');

}  // namespace platform

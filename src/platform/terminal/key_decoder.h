// Terminal input bytes to DOS keys and mouse reports. Pure: fed bytes as they are read
// and told when time passes; never touches a file descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/input.h"

namespace platform {

struct DecodedInput {
    enum class Kind {
        Key,        // `key` holds a DOS key: one character, or a zero and a scan code
        Mouse,      // `mouse` holds the report, in driver pixels
        Interrupt,  // Ctrl+C: the run ends, unless a command takes it as a key
        Repaint,    // Ctrl+L: the terminal is drawn anew
        Suspend,    // Ctrl+Z: the program stops until resumed
    };
    Kind kind = Kind::Key;
    std::string key;
    MouseReport mouse;

    // A key: one character, or an extended key by its scan code.
    static DecodedInput DosKey(std::string key);
    static DecodedInput ExtendedKey(uint8_t scan);

    bool operator==(const DecodedInput& other) const = default;
};

// What an ESC means when more bytes come with it than a key sequence.
enum class EscapeGlue {
    // ESC and a character is Alt with that character, as terminals send Alt+key.
    Alt,
    // The terminal holds a lone ESC until the next key and sends them together (GNU screen
    // while the mouse is reported): ESC and a character is Esc, then the character.
    Held,
};

class KeyDecoder {
  public:
    // How long an ESC waits for the rest of a sequence before it counts as the ESC key.
    static constexpr int kEscapeTimeoutMs = 30;

    explicit KeyDecoder(EscapeGlue glue = EscapeGlue::Alt) : glue_(glue) {}
    // The ESC glue in force: Held once an ESC has come glued to a mouse report, which only
    // a terminal that held the ESC sends.
    EscapeGlue Glue() const { return glue_; }

    // Decodes what it can; an unfinished sequence at the end is kept for the next bytes.
    std::vector<DecodedInput> Feed(std::string_view bytes);
    // `ms` passed since the last call with no byte; settles the kept bytes once
    // kEscapeTimeoutMs has passed since the last byte.
    std::vector<DecodedInput> Elapsed(int ms);
    // No further byte came in time: a lone ESC is the ESC key, anything else kept is
    // dropped.
    std::vector<DecodedInput> Timeout();
    // Bytes are kept, waiting for the rest of a sequence or for the timeout.
    bool Pending() const { return !pending_.empty(); }

  private:
    // How a decoder step ended: a sequence used up, or more bytes needed.
    struct Step {
        bool partial = false;
        size_t length = 0;  // bytes taken (decoded or dropped) when not partial
    };
    Step DecodeAt(std::string_view bytes, std::vector<DecodedInput>& out);
    Step DecodeEscape(std::string_view bytes, std::vector<DecodedInput>& out);
    Step DecodeUtf8(std::string_view bytes, std::vector<DecodedInput>& out);
    // ESC, then what starts with the second ESC of `bytes`.
    Step DecodeEscapeBeforeEscape(std::string_view bytes, std::vector<DecodedInput>& out);

    EscapeGlue glue_;
    std::string pending_;  // the start of a sequence whose rest has not come yet
    int idleMs_ = 0;       // time since the last byte
};

}  // namespace platform

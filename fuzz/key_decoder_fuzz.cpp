// The terminal input decoder, fed bytes in steps with time passing between them: every key
// it hands on is a DOS key, nothing stays kept after a timeout, and the mouse driver's
// position stays within its limits whatever reports arrive.
#include <cstddef>
#include <cstdint>

#include "fuzz_host.h"
#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/terminal/key_decoder.h"

namespace {

void CheckEvents(const std::vector<platform::DecodedInput>& events) {
    for (const platform::DecodedInput& event : events) {
        if (event.kind == platform::DecodedInput::Kind::Key) {
            fuzz::Check(event.key.size() == 1 || (event.key.size() == 2 && event.key[0] == '\0'),
                        "a key is one character or a zero and a scan code");
        }
        if (event.kind == platform::DecodedInput::Kind::Mouse) {
            platform::QueueMouseReport(event.mouse);
            int16_t ax = 3, bx = 0, cx = 0, dx = 0;
            platform::MouseCall(ax, bx, cx, dx);
            const platform::MouseDriverState& mouse = platform::MouseState();
            fuzz::Check(
                cx >= mouse.xMin && cx <= mouse.xMax && dx >= mouse.yMin && dx <= mouse.yMax,
                "the mouse position lies within the limits");
        }
    }
}

}  // namespace

// Each step's first byte: 00xxxxxx feeds the next x+1 bytes, 01xxxxxx lets x*2 ms pass,
// 10xxxxxx is the timeout, 11xxxxxx feeds that one byte's low bits as a control byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ResetInput();
    platform::ResetMouseDriver();
    platform::KeyDecoder decoder;
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        const unsigned arg = op & 0x3f;
        switch (op >> 6) {
            case 0: {
                const size_t n = std::min<size_t>(arg + 1, size - at);
                CheckEvents(decoder.Feed(fuzz::AsText(data + at, n)));
                at += n;
                break;
            }
            case 1:
                CheckEvents(decoder.Elapsed(static_cast<int>(arg) * 2));
                break;
            case 2:
                CheckEvents(decoder.Timeout());
                fuzz::Check(!decoder.Pending(), "nothing is kept after the timeout");
                break;
            default: {
                const char control = static_cast<char>(arg & 0x1f);
                CheckEvents(decoder.Feed(std::string_view(&control, 1)));
                break;
            }
        }
    }
    CheckEvents(decoder.Timeout());
    fuzz::Check(!decoder.Pending(), "nothing is kept after the timeout");
    return 0;
}

// A child's output through the teletype: the cursor stays on the screen, and output split
// into two writes anywhere shows the same as in one (a sequence or a character may be cut
// between two reads of the pipe).
#include <cstddef>
#include <cstdint>

#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/programs/teletype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t cut = data[0] % size;
    const std::string_view output = fuzz::AsText(data + 1, size - 1);

    platform::ResetScreen();
    platform::TeletypeStart();
    platform::TeletypeWrite(output);
    const platform::ScreenState whole = platform::Screen();
    fuzz::Check(whole.row >= 1 && whole.row <= 25 && whole.column >= 1 && whole.column <= 80,
                "the cursor stays on the screen");

    platform::ResetScreen();
    platform::TeletypeStart();
    platform::TeletypeWrite(output.substr(0, cut));
    platform::TeletypeWrite(output.substr(std::min(cut, output.size())));
    const platform::ScreenState split = platform::Screen();
    fuzz::Check(
        whole.cells == split.cells && whole.row == split.row && whole.column == split.column,
        "split output shows the same");
    return 0;
}

// The line read with echo, fed any keys and mouse reports from any place on the screen:
// the line it answers and the cells it leaves are those of a plain model of the editor,
// it never writes outside its row, and no mouse report outlives the read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/terminal/script_host.h"

namespace {

constexpr uint8_t kMouse = 0xFF;  // followed by x / 4, y, buttons
constexpr uint8_t kFill = 'x';
constexpr uint8_t kFillAttr = 0x07;
constexpr uint8_t kEchoAttr = 0x70;

platform::ScriptEvent KeyEvent(std::string key) {
    platform::ScriptEvent event;
    event.kind = platform::ScriptEvent::Kind::Key;
    event.key = std::move(key);
    return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int row = 1 + data[0] % 24;
    const int column = 1 + data[1] % 80;
    const size_t capacity = static_cast<size_t>(80 - column + 1);

    // The events, and the model's line and the furthest it reached, up to the first Enter.
    std::vector<platform::ScriptEvent> events;
    std::string line;
    size_t reached = 0;
    bool ended = false;
    for (size_t i = 2; i < size;) {
        const uint8_t b = data[i];
        if (b == kMouse && i + 3 < size) {
            platform::ScriptEvent event;
            event.kind = platform::ScriptEvent::Kind::Mouse;
            event.mouse = {data[i + 1] * 4, data[i + 2], static_cast<uint8_t>(data[i + 3] & 7)};
            events.push_back(event);
            i += 4;
            continue;
        }
        if (b == 0) {
            // An extended key is two characters; a zero with nothing after it is dropped.
            if (i + 1 < size)
                events.push_back(KeyEvent(std::string{'\0', static_cast<char>(data[i + 1])}));
            i += 2;
            continue;
        }
        events.push_back(KeyEvent(std::string(1, static_cast<char>(b))));
        ++i;
        if (ended) continue;
        if (b == '\r') {
            ended = true;
        } else if (b == '\b') {
            if (!line.empty()) line.pop_back();
        } else if (b == 27) {
            line.clear();
        } else if (b >= 0x20 && line.size() < capacity) {
            line.push_back(static_cast<char>(b));
            reached = std::max(reached, line.size());
        }
    }
    events.push_back(KeyEvent("\r"));

    fuzz::StartHeadless("c", "c");
    platform::UseScriptHost(std::move(events));
    platform::SetColours(7, 0);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) platform::PokeChar(r, c, kFill);
    }
    platform::SetColours(0, 7);
    platform::Locate(row, column);
    const std::string typed = platform::ReadLine();

    fuzz::Check(typed == line, "the line is the model's");
    fuzz::Check(!platform::MouseReportWaiting(), "a key read leaves no mouse report waiting");
    const platform::ScreenState& screen = platform::Screen();
    fuzz::Check(screen.row == row + 1 && screen.column == 1 && !screen.cursorShown,
                "Enter leaves the cursor at the start of the next row, hidden");
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const platform::Cell cell = platform::CellAt(r, c);
            const size_t at = static_cast<size_t>(c - column);
            platform::Cell expected{kFill, kFillAttr};
            if (r == row && c >= column && at < line.size()) {
                expected = {static_cast<uint8_t>(line[at]), kEchoAttr};
            } else if (r == row && c >= column && at < reached) {
                expected = {' ', kEchoAttr};
            }
            fuzz::Check(cell == expected, "each cell is the model's");
        }
    }
    return 0;
}

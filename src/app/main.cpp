// A stand-in start-up that shows the terminal layer at work: a background of blocks, the
// last key decoded on row 1 and the mouse driver's status on row 2. ESC ends it.
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/command_tail.h"
#include "platform/drives.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

constexpr uint8_t kDarkShade = 178;

void ShowLine(int row, std::string text) {
    text.resize(platform::kScreenColumns, ' ');
    platform::SetColours(7, 0);
    platform::Locate(row, 1);
    platform::PrintText(text);
}

// "key 0 72" for Up: the DOS key's characters as numbers.
std::string DescribeKey(const std::string& key) {
    std::string text = "key";
    for (char c : key) text += " " + std::to_string(static_cast<unsigned char>(c));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto output = platform::HostOptionOutput(argc, argv)) {
        std::cout << *output;
        return 0;
    }
    platform::SetCommandTail(platform::MakeCommandTail(argc, argv));
    platform::InitDrivesFromEnvironment();
    platform::UseTerminalHost();

    platform::SetColours(7, 0);
    platform::ClearScreen();
    for (int row = 3; row <= 23; ++row) {
        platform::Locate(row, 1);
        platform::PrintText(std::string(platform::kScreenColumns, static_cast<char>(kDarkShade)));
    }
    ShowLine(24, "Warpdeck terminal check: keys on row 1, mouse on row 2, ESC ends.");

    int16_t ax = 1, bx = 0, cx = 0, dx = 0;
    platform::MouseCall(ax, bx, cx, dx);
    std::string mouseShown;
    for (;;) {
        ax = 3;
        platform::MouseCall(ax, bx, cx, dx);
        const std::string mouse = "mouse buttons " + std::to_string(bx) + " x " +
                                  std::to_string(cx) + " y " + std::to_string(dx);
        if (mouse != mouseShown) {
            ShowLine(2, mouse);
            mouseShown = mouse;
        }
        const std::string key = platform::InKey();
        if (key.empty()) continue;
        ShowLine(1, DescribeKey(key));
        if (key == "\x1b") platform::EndProgram(0);
    }
}

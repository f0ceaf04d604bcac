/*
 * Clears to the item colours, which must be set before the clear, and prints lines until a key.
 */
#include "files/text_page.h"

#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

void ClearToGrey() {
    SetItemColours();
    platform::ClearScreen();
    MouseHidePointer();
}

void ShowLinesAndWait(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) platform::PrintLine(line);
    WaitForKey();
}

// A menu of choices of which the one in force is marked, followed by the way back to the
// options screen: the difficulty levels and Hexen's character classes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_id.h"
#include "ui/menu.h"

struct ChoiceMenu {
    std::span<const std::string_view> names;  // choice k on row 9 + k, at most five
    std::string_view title;
    OffRowClick offRowClick = OffRowClick::Ignore;
    int (*chosen)() = nullptr;  // the choice in force, from 1; 0 for none
    void (*choose)(int k) = nullptr;
    // The way back, its item after the choices: the options screen unless told.
    std::string_view backText = "Return to options menu.";
    ScreenId back = ScreenId::OtherOptions;
    // Drawn below the items, once the screen is: a note on what the choice does.
    void (*drawNote)() = nullptr;
};

// Draws the whole screen and runs the menu; a choice is stored at once and the menu
// stays (its marks drawn again, and the note); ESC and the return item go back.
ScreenId RunChoiceMenu(const ChoiceMenu& choices);

// The items as the menu shows them: the names and the return item, padded to 28.
std::vector<std::string> ChoiceMenuItems(const ChoiceMenu& choices);

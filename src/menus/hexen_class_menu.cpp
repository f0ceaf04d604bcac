/*
 * Offers the active game's classes through the shared choice menu, translating between its numbers
 * from 1 and the stored digit from 0.
 */
#include "menus/hexen_class_menu.h"

#include <string>

#include "core/records.h"
#include "menus/choice_menu.h"

namespace {

int ChosenClass() {
    // No class is -1, which becomes 0, the menu's value for no mark.
    return HexenClassNumber() + 1;
}

void ChooseClass(int k) {
    // Choice 3 is stored as "2".
    LaunchSettings.hexenClass = std::string(1, static_cast<char>('0' + k - 1));
}

}  // namespace

int HexenClassNumber() {
    const std::string& c = LaunchSettings.hexenClass;
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '2') return c[0] - '0';
    return kNoHexenClass;
}

ScreenId HexenClassMenu() {
    ChoiceMenu choices;
    choices.names = ActiveTraits().classes;
    choices.title = "Please select a character class.";
    // A press in the span beside the rows acts on the highlighted item.
    choices.offRowClick = OffRowClick::ActOnHighlight;
    choices.chosen = ChosenClass;
    choices.choose = ChooseClass;
    return RunChoiceMenu(choices);
}

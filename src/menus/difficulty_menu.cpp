#include "menus/difficulty_menu.h"

#include "core/records.h"
#include "menus/choice_menu.h"
#include "menus/hexen_class_menu.h"

namespace {

// The game's names for the skills; a game with classes names them by the class in force,
// and by its first class while none is.
const SkillNames& ActiveSkillNames() {
    const GameTraits& game = ActiveTraits();
    const int chosenClass = HexenClassNumber();
    const size_t k = chosenClass == kNoHexenClass ? 0 : static_cast<size_t>(chosenClass);
    return game.skills[k < game.skills.size() ? k : 0];
}

int ChosenSkill() {
    const int skill = LaunchSettings.skill;
    // Any value outside 1 to 5 becomes 0, which puts the marked row at 10 + 0 - 1 = 9, above the
    // menu's rows, so no mark shows.
    return skill >= 1 && skill <= 5 ? skill : 0;
}

void ChooseSkill(int k) {
    LaunchSettings.skill = k;
}

ChoiceMenu SkillChoices() {
    ChoiceMenu choices;
    // The span only points at the names, so they must outlive the menu; the arrays here last as
    // long as the program.
    choices.names = ActiveSkillNames();
    choices.title = "Please select difficulty level.";
    choices.chosen = ChosenSkill;
    choices.choose = ChooseSkill;
    return choices;
}

}  // namespace

ScreenId DifficultyMenu() {
    return RunChoiceMenu(SkillChoices());
}

std::vector<std::string> DifficultyItems() {
    return ChoiceMenuItems(SkillChoices());
}

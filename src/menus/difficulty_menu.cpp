/*
 * Supplies the shared choice menu with five skill names and the callbacks that read and store
 * LaunchSettings.skill. Both entry points build the choices anew, so the names follow the game and
 * Hexen class in force at that moment.
 */
#include "menus/difficulty_menu.h"

#include <array>
#include <string_view>

#include "core/records.h"
#include "menus/choice_menu.h"
#include "menus/hexen_class_menu.h"

namespace {

using SkillNames = std::array<std::string_view, 5>;

constexpr SkillNames kDoomSkills = {"I'm too young to die.", "Hey, not too rough.",
                                    "Hurt me plenty.", "Ultra-Violence.", "NIGHTMARE!"};
constexpr SkillNames kHereticSkills = {"Thou needeth a wet-nurse.", "Yellowbellies-r-us.",
                                       "Bringest them oneth.", "Thou art a smite-meister.",
                                       "Black plague possesses thee."};
// Hexen's by class: fighter, cleric, mage.
constexpr std::array<SkillNames, 3> kHexenSkills = {{
    {"Squire", "Knight", "Warrior", "Berserker", "Titan"},
    {"Altar Boy", "Acolyte", "Priest", "Cardinal", "Pope"},
    {"Apprentice", "Enchanter", "Sorcerer", "Warlock", "Archimage"},
}};

const SkillNames& ActiveSkillNames() {
    if (ActiveGame.kind == GameKind::Heretic) return kHereticSkills;
    if (ActiveGame.kind == GameKind::Hexen) {
        const int hexenClass = HexenClassNumber();
        // With no class chosen the fighter's names stand in; class 2 takes the mage's.
        return kHexenSkills[hexenClass == kNoHexenClass ? 0 : static_cast<size_t>(hexenClass)];
    }
    return kDoomSkills;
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

#include "menus/options_menus.h"

#include <span>
#include <string_view>

#include "core/records.h"
#include "menus/check_marks.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr size_t kItemWidth = 38;

// A toggle: the row of its item, where its mark goes; the flag it flips; its text. Doom's
// "Play" items put the game's name between `text` and `afterName`, then the blanks that
// bring the name to 7.
struct Toggle {
    int row;
    int LaunchSettingsRecord::*flag;
    std::string_view text;
    std::string_view afterName = {};
};

// An item that leaves the menu for another screen.
struct Leave {
    std::string_view text;
    ScreenId next;
};

// One game's menu: its toggles (items 1 on), then the items that leave.
struct OptionsTable {
    std::span<const Toggle> toggles;
    std::span<const Leave> leaves;
};

using LS = LaunchSettingsRecord;

constexpr Toggle kDoomToggles[] = {
    {10, &LS::fast, "Make enemies faster and tougher."},
    {11, &LS::noMonsters, "Play ", " without monsters.        "},
    {12, &LS::noMusic, "Play ", " without background music."},
    {13, &LS::noSfx, "Play ", " without sound effects.   "},
    {14, &LS::respawn, "Make enemies respawn."},
    {15, &LS::turbo, "Make your marine run faster."},
};
constexpr Toggle kHereticToggles[] = {
    {10, &LS::noMonsters, "Play Heretic without monsters."},
    {11, &LS::noMusic, "Play Heretic without background music."},
    {12, &LS::noSfx, "Play Heretic without sound effects."},
    {13, &LS::respawn, "Make enemies respawn."},
};
constexpr Toggle kHexenToggles[] = {
    {10, &LS::noMonsters, "Play Hexen without monsters."},
    {11, &LS::noMusic, "Play Hexen without background music."},
    {12, &LS::noSfx, "Play Hexen without sound effects."},
};

constexpr Leave kCreateParameterFile{"Create a command line parameter file.",
                                     ScreenId::CreateParameterFileScreen};
constexpr Leave kReadParameterFile{"Read a command line parameter file.",
                                   ScreenId::ReadParameterFileScreen};
constexpr Leave kDifficulty{"Select difficulty level.", ScreenId::DifficultyMenu};
constexpr Leave kReturn{"Return to main menu.", ScreenId::MainMenu};

constexpr Leave kLeaves[] = {kCreateParameterFile, kReadParameterFile, kDifficulty, kReturn};
constexpr Leave kHexenLeaves[] = {kCreateParameterFile,
                                  kReadParameterFile,
                                  kDifficulty,
                                  {"Select character class.", ScreenId::HexenClassMenu},
                                  kReturn};

constexpr OptionsTable kDoomTable{kDoomToggles, kLeaves};
constexpr OptionsTable kHereticTable{kHereticToggles, kLeaves};
constexpr OptionsTable kHexenTable{kHexenToggles, kHexenLeaves};

const OptionsTable& TableOf(GameKind kind) {
    switch (kind) {
        case GameKind::Heretic:
            return kHereticTable;
        case GameKind::Hexen:
            return kHexenTable;
        default:
            return kDoomTable;
    }
}

// The table of the menu being shown.
const OptionsTable* gTable = &kDoomTable;

std::string Padded(std::string text) {
    text.resize(kItemWidth, ' ');
    return text;
}

std::vector<std::string> ItemsOf(const OptionsTable& table) {
    std::vector<std::string> items;
    for (const Toggle& toggle : table.toggles) {
        std::string text(toggle.text);
        if (!toggle.afterName.empty()) {
            text += ActiveGame.displayName + std::string(toggle.afterName) + ActiveGame.namePad;
        }
        items.push_back(Padded(text));
    }
    for (const Leave& leave : table.leaves) items.push_back(Padded(std::string(leave.text)));
    return items;
}

void DrawToggleMarks(const OptionsTable& table) {
    for (const Toggle& toggle : table.toggles) {
        PrintMarkCell(toggle.row, LaunchSettings.*toggle.flag == 1);
    }
    SetHighlightColours();
}

// A toggle flips its flag at once and the menu stays; nothing is undone on leaving.
MenuOutcome Choose(int item) {
    WaitForButtonRelease();
    SetNormalColours();
    const size_t k = static_cast<size_t>(item - 1);
    if (k < gTable->toggles.size()) {
        int& flag = LaunchSettings.*gTable->toggles[k].flag;
        flag = flag == 1 ? 0 : 1;
        DrawToggleMarks(*gTable);
        return kStay;
    }
    MouseHidePointer();
    return GoTo(gTable->leaves[k - gTable->toggles.size()].next);
}

MenuOutcome BackToMainMenu() {
    MouseHidePointer();
    return GoTo(ScreenId::MainMenu);
}

ScreenId RunOptionsMenu(const OptionsTable& table) {
    gTable = &table;
    // Items from row 10 at column 4, the menu defaults; clicks count from x = 24 to 320,
    // columns 4 to 41, the items' width.
    const Menu menu{
        .items = ItemsOf(table), .clickXBelow = 321, .act = Choose, .escape = BackToMainMenu};

    DrawMenuItems(menu);
    PrintAt(7, 4, "Please choose an option.");
    DrawToggleMarks(table);
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

}  // namespace

ScreenId DoomOptionsMenu() {
    return RunOptionsMenu(kDoomTable);
}

ScreenId HereticOptionsMenu() {
    return RunOptionsMenu(kHereticTable);
}

ScreenId HexenOptionsMenu() {
    return RunOptionsMenu(kHexenTable);
}

std::vector<std::string> OptionsMenuItems() {
    return ItemsOf(TableOf(ActiveGame.kind.value_or(GameKind::Doom)));
}

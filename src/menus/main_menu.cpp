#include "menus/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "core/records.h"
#include "files/clear_settings.h"
#include "platform/screen.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// Items 2 to 10; item 1 names the game.
constexpr std::array<std::string_view, 9> kFixedItems = {
    "Warp to a level.             ", "Clear all settings.          ",
    "Choose an external PWAD file.", "Record a demo (.LMP).        ",
    "Play a demo (.LMP).          ", "Load a savegame.             ",
    "Manually add parameters.     ", "Other options.               ",
    "Exit Warpdeck.               ",
};

constexpr int kFirstRow = 10;
constexpr int kPanelColumn = 37;
constexpr int kPanelClickAbove = 287;  // column 37 on

enum Item {
    kRun = 1,
    kWarp,
    kClear,
    kPwad,
    kRecordDemo,
    kPlayDemo,
    kLoadSavegame,
    kManualParameters,
    kOtherOptions,
    kExit,
};

// The active game's level list, entered with the pointer hidden.
MenuOutcome WarpMenu() {
    MouseHidePointer();
    constexpr std::array<ScreenId, 4> kWarpMenus = {
        ScreenId::DoomWarpMenu, ScreenId::DoomIIWarpMenu, ScreenId::HereticWarpMenu,
        ScreenId::HexenWarpMenu};
    return GoTo(kWarpMenus[Index(ActiveGame.kind.value_or(GameKind::Doom))]);
}

MenuOutcome Act(int item) {
    switch (item) {
        case kRun:
            return GoTo(ScreenId::LaunchGame);
        case kWarp:
            return WarpMenu();
        case kClear:
            ClearAllSettings(false);
            return GoTo(ScreenId::MainMenu);
        case kPwad:
            return GoTo(ScreenId::PwadScreen);
        case kRecordDemo:
            return GoTo(ScreenId::DemoRecordScreen);
        case kPlayDemo:
            return GoTo(ScreenId::DemoPlayScreen);
        case kLoadSavegame:
            return GoTo(ScreenId::SavegameBrowser);
        case kManualParameters:
            return GoTo(ScreenId::ManualParametersScreen);
        case kOtherOptions:
            return GoTo(ScreenId::OtherOptions);
        case kExit:
            return GoTo(ScreenId::ExitScreen);
        default:
            return kStay;
    }
}

MenuOutcome Escape() {
    if (InstalledGameCount() > 1) {
        ClearAllSettings(true);
        return GoTo(ScreenId::GameSelection);
    }
    return GoTo(ScreenId::ExitScreen);
}

bool WarpChanged() {
    const LaunchSettingsRecord& s = LaunchSettings;
    return s.warpLevel != "01" || s.warpEpisode != "1" || s.warpMap != "1";
}

// A status line's key letter and click lead to the screen of its choice; the demo, warp
// and savegame screens cancel a choice that is already set.
MenuOutcome StatusLineAction(StatusLine line) {
    switch (line) {
        case StatusLine::Recording:
            return GoTo(ScreenId::DemoRecordScreen);
        case StatusLine::Playing:
            return GoTo(ScreenId::DemoPlayScreen);
        case StatusLine::Reading:
            return GoTo(ScreenId::ParameterFileViewer);
        case StatusLine::Warp:
            return WarpMenu();
        case StatusLine::OtherParameters:
            return GoTo(ScreenId::ManualParametersViewer);
        case StatusLine::Loading:
            return GoTo(ScreenId::SavegameBrowser);
    }
    return kStay;
}

std::optional<MenuOutcome> HotKey(std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    if (auto line = StatusLineForKey(key[0])) return StatusLineAction(*line);
    return std::nullopt;
}

std::optional<MenuOutcome> PanelClick(int x, int y) {
    if (auto line = StatusLineAt(x, y)) {
        WaitForButtonRelease();
        return StatusLineAction(*line);
    }
    return std::nullopt;
}

int Length(const std::string& text) {
    return static_cast<int>(text.size());
}

// One status line: the key letter in 15 on 7 (after an optional plain lead letter), the
// rest in 0 on 7, and its shadow on the next row.
void DrawStatusLine(int row, std::string_view lead, char letter, const std::string& rest,
                    int shadowEnd) {
    int column = kPanelColumn;
    if (!lead.empty()) {
        SetItemColours();
        PrintAt(row, column, lead);
        column += static_cast<int>(lead.size());
    }
    platform::SetColours(15, 7);
    PrintAt(row, column, std::string(1, letter));
    SetItemColours();
    PrintAt(row, column + 1, rest);
    PrintShadow(row + 1, 39, shadowEnd);
}

void DrawStatusPanel() {
    const LaunchSettingsRecord& s = LaunchSettings;
    const bool levelGame =
        ActiveGame.kind == GameKind::DoomII || ActiveGame.kind == GameKind::Hexen;
    if (!s.demoToRecord.empty()) {
        DrawStatusLine(4, "R", 'e', "cording " + s.demoToRecord + ".LMP",
                       Length(s.demoToRecord) + 52);
    }
    if (!s.demoToPlay.empty()) {
        DrawStatusLine(4, "", 'P', "laying " + s.demoToPlay + ".LMP", Length(s.demoToPlay) + 50);
    }
    if (s.useParameterFile == 1) {
        DrawStatusLine(7, "", 'R', "eading " + s.parameterFile, Length(s.parameterFile) + 46);
    }
    if (s.warpLevel != "01" && levelGame) {
        DrawStatusLine(10, "", 'W', "arping to level " + s.warpLevel + ".", 58);
    }
    if (s.warpEpisode != "1" || s.warpMap != "1") {
        DrawStatusLine(10, "", 'W', "arping to E" + s.warpEpisode + "M" + s.warpMap + ".", 54);
    }
    if (!s.manualParameters.empty()) {
        DrawStatusLine(13, "", 'O', "ther parameters added: " + s.manualParametersLabel,
                       Length(s.manualParametersLabel) + 62);
    }
    if (s.saveSlot != 9) {
        DrawStatusLine(16, "", 'L', "oading game # " + std::to_string(s.saveSlot) + " ", 55);
    }
}

}  // namespace

std::optional<StatusLine> StatusLineForKey(char key) {
    const LaunchSettingsRecord& s = LaunchSettings;
    if (key == 'R' && s.useParameterFile == 1) return StatusLine::Reading;
    if (key == 'E' && !s.demoToRecord.empty()) return StatusLine::Recording;
    if (key == 'P' && !s.demoToPlay.empty()) return StatusLine::Playing;
    if (key == 'W' && WarpChanged()) return StatusLine::Warp;
    if (key == 'O' && !s.manualParameters.empty()) return StatusLine::OtherParameters;
    // The savegame line's letter is highlighted like the others, so it works like them.
    if (key == 'L' && s.saveSlot != 9) return StatusLine::Loading;
    return std::nullopt;
}

std::optional<StatusLine> StatusLineAt(int x, int y) {
    if (x <= kPanelClickAbove) return std::nullopt;
    const LaunchSettingsRecord& s = LaunchSettings;
    // Each area ends at its line's last character.
    struct Area {
        bool shown;
        int xBelow;
        int y;
        StatusLine line;
    };
    const std::array<Area, 8> areas = {{
        {!s.demoToRecord.empty(), 8 * Length(s.demoToRecord) + 400, 24, StatusLine::Recording},
        {!s.demoToPlay.empty(), 8 * Length(s.demoToPlay) + 384, 24, StatusLine::Playing},
        {s.useParameterFile == 1, 8 * Length(s.parameterFile) + 352, 48, StatusLine::Reading},
        {s.warpLevel != "01", 448, 72, StatusLine::Warp},
        {s.warpEpisode != "1", 409, 72, StatusLine::Warp},
        {s.warpMap != "1", 409, 72, StatusLine::Warp},
        {!s.manualParameters.empty(), 8 * Length(s.manualParametersLabel) + 480, 96,
         StatusLine::OtherParameters},
        {s.saveSlot != 9, 417, 120, StatusLine::Loading},
    }};
    for (const Area& area : areas) {
        if (area.shown && x < area.xBelow && y == area.y) return area.line;
    }
    return std::nullopt;
}

void DeriveActiveGame() {
    if (!ActiveGame.kind) return;
    const size_t k = Index(*ActiveGame.kind);
    ActiveGame.exeName = kGameNames[k].exeName;
    ActiveGame.displayName = kGameNames[k].displayName;
    ActiveGame.namePad = kGameNames[k].namePad;
    ActiveGame.drive = GameConfig.drive[k];
    ActiveGame.directory = GameConfig.directory[k];
}

ScreenId MainMenu() {
    DeriveActiveGame();

    Menu menu;
    menu.firstRow = kFirstRow;
    menu.itemColumn = 4;
    menu.clickXAbove = 23;
    menu.clickXBelow = 249;
    menu.upperCaseKeys = true;
    menu.act = Act;
    menu.escape = Escape;
    menu.hotKey = HotKey;
    menu.extraClick = PanelClick;
    menu.items.push_back("Run " + ActiveGame.displayName + " now.             " +
                         ActiveGame.namePad);
    for (std::string_view item : kFixedItems) menu.items.emplace_back(item);

    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    SetNormalColours();
    MouseShowPointer();
    DrawBackground();
    PrintShadow(20, 6, 33);
    for (int r = 11; r <= 20; ++r) PrintShadow(r, 33, 34);
    PrintShadow(8, 6, 29);
    DrawMenuItems(menu);
    SetItemColours();
    PrintAt(7, 4, "Please choose an option.");
    DrawStatusPanel();
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

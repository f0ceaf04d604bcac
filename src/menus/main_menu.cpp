#include "menus/main_menu.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "core/records.h"
#include "files/clear_settings.h"
#include "platform/console/screen.h"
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

// The layout: the title line, the items from row 10 at column 4 with their shadows, and a
// click on an item counting from x 24 to 248; the status panel from column 37.
constexpr int kTitleRow = 7;
constexpr int kTitleColumn = 4;
constexpr std::string_view kTitle = "Please choose an option.";
constexpr int kTitleShadowEnd = 29;  // the title's shadow: row 8, columns 6 to 29
constexpr int kFirstRow = 10;
constexpr int kItemColumn = 4;
constexpr int kClickXAbove = 23;
constexpr int kClickXBelow = 249;
constexpr int kItemsShadowColumn = 33;  // right of the items: rows 11 to 20, columns 33, 34
constexpr int kPanelColumn = 37;
constexpr int kPanelShadowColumn = kPanelColumn + 2;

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
static_assert(kExit == kRun + static_cast<int>(kFixedItems.size()),
              "one fixed item for each Item after kRun");
constexpr int kLastRow = kFirstRow + kExit - 1;

// The active game's level list, entered with the pointer hidden.
MenuOutcome WarpMenu() {
    MouseHidePointer();
    constexpr std::array<ScreenId, kGameCount> kWarpMenus = {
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

// How far right a click on a status line reaches: across its whole last character, or only
// onto the first unit of it, as on the episode warp line (x below 409) and the savegame
// line (x below 417).
enum class LastCell { Whole, FirstUnit };

// One line of the status panel, shown while its choice differs from the default: its text
// from column 37 in black on grey, with the letter at `keyAt` in bright white on grey as
// its hot key; a click counts from column 37 to its end, and it casts a shadow on the next
// row from column 39 to two columns past its end.
struct PanelLine {
    bool shown;
    StatusLine id;
    int row;
    std::string text;
    size_t keyAt;
    LastCell lastCell = LastCell::Whole;
};

// The lines in the order in which they are drawn and clicks are tested.
std::array<PanelLine, 7> PanelLines() {
    const LaunchSettingsRecord& s = LaunchSettings;
    const bool levelGame =
        ActiveGame.kind == GameKind::DoomII || ActiveGame.kind == GameKind::Hexen;
    return {{
        {!s.demoToRecord.empty(), StatusLine::Recording, 4, "Recording " + s.demoToRecord + ".LMP",
         1},
        {!s.demoToPlay.empty(), StatusLine::Playing, 4, "Playing " + s.demoToPlay + ".LMP", 0},
        {s.useParameterFile == 1, StatusLine::Reading, 7, "Reading " + s.parameterFile, 0},
        {s.warpLevel != kDefaultWarpLevel && levelGame, StatusLine::Warp, 10,
         "Warping to level " + s.warpLevel + ".", 0},
        {s.warpEpisode != kDefaultWarpEpisode || s.warpMap != kDefaultWarpMap, StatusLine::Warp, 10,
         "Warping to E" + s.warpEpisode + "M" + s.warpMap + ".", 0, LastCell::FirstUnit},
        {!s.manualParameters.empty(), StatusLine::OtherParameters, 13,
         "Other parameters added: " + s.manualParametersLabel, 0},
        {s.saveSlot != kNoSaveSlot, StatusLine::Loading, 16,
         "Loading game # " + std::to_string(s.saveSlot) + " ", 0, LastCell::FirstUnit},
    }};
}

int LastColumn(const PanelLine& line) {
    return kPanelColumn + static_cast<int>(line.text.size()) - 1;
}

// A click counts while x is below this.
int ClickXBelow(const PanelLine& line) {
    const int lastCellX = ColumnX(LastColumn(line));
    return line.lastCell == LastCell::Whole ? lastCellX + 8 : lastCellX + 1;
}

char HotKeyOf(const PanelLine& line) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(line.text[line.keyAt])));
}

void DrawStatusLine(const PanelLine& line) {
    const std::string_view text = line.text;
    const int keyColumn = kPanelColumn + static_cast<int>(line.keyAt);
    if (line.keyAt > 0) {
        SetItemColours();
        PrintAt(line.row, kPanelColumn, text.substr(0, line.keyAt));
    }
    platform::SetColours(15, 7);
    PrintAt(line.row, keyColumn, text.substr(line.keyAt, 1));
    SetItemColours();
    PrintAt(line.row, keyColumn + 1, text.substr(line.keyAt + 1));
    PrintShadow(line.row + 1, kPanelShadowColumn, LastColumn(line) + 2);
}

void DrawStatusPanel() {
    for (const PanelLine& line : PanelLines()) {
        if (line.shown) DrawStatusLine(line);
    }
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
        if (!WaitForButtonRelease()) return std::nullopt;
        return StatusLineAction(*line);
    }
    return std::nullopt;
}

}  // namespace

// Every line's highlighted letter is its hot key, the savegame line's L included.
std::optional<StatusLine> StatusLineForKey(char key) {
    for (const PanelLine& line : PanelLines()) {
        if (line.shown && HotKeyOf(line) == key) return line.id;
    }
    return std::nullopt;
}

std::optional<StatusLine> StatusLineAt(int x, int y) {
    if (x < ColumnX(kPanelColumn)) return std::nullopt;
    for (const PanelLine& line : PanelLines()) {
        if (line.shown && x < ClickXBelow(line) && y == RowY(line.row)) return line.id;
    }
    return std::nullopt;
}

ScreenId MainMenu() {
    Menu menu;
    menu.firstRow = kFirstRow;
    menu.itemColumn = kItemColumn;
    menu.clickXAbove = kClickXAbove;
    menu.clickXBelow = kClickXBelow;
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
    PrintShadow(kLastRow + 1, kItemColumn + 2, kItemsShadowColumn);
    for (int r = kFirstRow + 1; r <= kLastRow + 1; ++r) {
        PrintShadow(r, kItemsShadowColumn, kItemsShadowColumn + 1);
    }
    PrintShadow(kTitleRow + 1, kTitleColumn + 2, kTitleShadowEnd);
    DrawMenuItems(menu);
    SetItemColours();
    PrintAt(kTitleRow, kTitleColumn, kTitle);
    DrawStatusPanel();
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

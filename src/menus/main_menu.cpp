#include "menus/main_menu.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/play_choices.h"
#include "core/records.h"
#include "files/clear_settings.h"
#include "platform/console/screen.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// Where an item or a status line leads: its screen, after a step of its own where it has one.
struct Step {
    ScreenId next;
    void (*first)() = nullptr;
};

MenuOutcome Take(const Step& step) {
    if (step.first != nullptr) step.first();
    return GoTo(step.next);
}

void ClearSettingsAloud() {
    ClearAllSettings(false);
}

// The level list is entered with the pointer hidden: it reads only keys.
constexpr Step kToWarp = {ScreenId::WarpMenu, MouseHidePointer};

struct MainItem {
    std::string_view text;
    Step step;
};

// The items in their order, item 1 first; item 1's text names the game (RunItemText).
constexpr MainItem kItems[] = {
    {"", {ScreenId::LaunchGame}},
    {"Warp to a level.             ", kToWarp},
    {"Clear all settings.          ", {ScreenId::MainMenu, ClearSettingsAloud}},
    {"Choose an external PWAD file.", {ScreenId::PwadScreen}},
    {"Record a demo (.LMP).        ", {ScreenId::DemoRecordScreen}},
    {"Play a demo (.LMP).          ", {ScreenId::DemoPlayScreen}},
    {"Load a savegame.             ", {ScreenId::SavegameBrowser}},
    {"Manually add parameters.     ", {ScreenId::ManualParametersScreen}},
    {"Other options.               ", {ScreenId::OtherOptions}},
    {"Exit Warpdeck.               ", {ScreenId::ExitScreen}},
};

// Every item is as wide as the longest; item 1 is padded to it after the game's name.
constexpr size_t kItemWidth = 29;
constexpr bool AllOfItemWidth() {
    for (size_t k = 1; k < std::size(kItems); ++k) {
        if (kItems[k].text.size() != kItemWidth) return false;
    }
    return true;
}
static_assert(AllOfItemWidth());

std::string RunItemText() {
    return "Run " + ActiveGame.displayName + " now.             " + ActiveGame.namePad;
}

// The title line, the items from row 10 at column 4 (the menu's defaults) and their
// shadow; the status panel from column 37.
constexpr std::string_view kTitle = "Please choose an option.";
constexpr int kPanelColumn = 37;
constexpr int kPanelShadowColumn = kPanelColumn + 2;

MenuOutcome Act(const Menu&, int item) {
    return Take(kItems[static_cast<size_t>(item - 1)].step);
}

MenuOutcome Escape(const Menu&) {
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
// row from column 39 to two columns past its end. Its key letter and a click lead to the
// screen of its choice; the demo, warp and savegame screens cancel a choice already set.
struct PanelLine {
    bool shown;
    StatusLine id;
    Step step;
    int row;
    std::string text;
    size_t keyAt;
    LastCell lastCell = LastCell::Whole;
};

// The longest line whose shadow still ends at the screen's edge.
constexpr size_t kPanelLineWidth = 80 - kPanelColumn - 1;

std::string CutToPanel(std::string text) {
    if (text.size() > kPanelLineWidth) text.resize(kPanelLineWidth);
    return text;
}

std::string IwadLineText() {
    const IwadFile* iwad = ChosenIwad();
    return CutToPanel("IWAD: " + (iwad != nullptr ? IwadTitle(*iwad) : std::string()));
}

// Also when no engine can play the game, so that the reason is one key away, not a failed
// game.
bool EngineLineShown() {
    return PlayWith.viaSourcePort &&
           (PlayWith.engines.size() > 1 || !PlayWith.noEngine.empty() ||
            !PlayWith.goneEngine.empty() || PlayWith.chosenBy == EngineChosenBy::Port);
}

// The engine by its command name; WARPDECK_PORT, which wins over any choice, said so.
std::string EngineLineText() {
    const std::string& path = PlayWith.engine;
    const std::string name = path.empty() ? "none" : path.substr(path.rfind('/') + 1);
    if (PlayWith.chosenBy == EngineChosenBy::Port) {
        return CutToPanel("Set by WARPDECK_PORT: " + name);
    }
    return CutToPanel("Source port: " + name);
}

// The lines in the order in which they are drawn and clicks are tested.
std::array<PanelLine, 9> PanelLines() {
    const LaunchSettingsRecord& s = LaunchSettings;
    const bool levelNumbers = ActiveTraits().warp == WarpStyle::LevelNumber;
    return {{
        {!s.demoToRecord.empty(),
         StatusLine::Recording,
         {ScreenId::DemoRecordScreen},
         4,
         "Recording " + s.demoToRecord + ".LMP",
         1},
        {!s.demoToPlay.empty(),
         StatusLine::Playing,
         {ScreenId::DemoPlayScreen},
         4,
         "Playing " + s.demoToPlay + ".LMP",
         0},
        {s.useParameterFile == 1,
         StatusLine::Reading,
         {ScreenId::ParameterFileViewer},
         7,
         "Reading " + s.parameterFile,
         0},
        // A demo played back starts where it was recorded: the warp, kept for later, is
        // not given.
        {s.warpLevel != kDefaultWarpLevel && levelNumbers && s.demoToPlay.empty(), StatusLine::Warp,
         kToWarp, 10, "Warping to level " + s.warpLevel + ".", 0},
        {(s.warpEpisode != kDefaultWarpEpisode || s.warpMap != kDefaultWarpMap) &&
             s.demoToPlay.empty(),
         StatusLine::Warp, kToWarp, 10, "Warping to E" + s.warpEpisode + "M" + s.warpMap + ".", 0,
         LastCell::FirstUnit},
        {!s.manualParameters.empty(),
         StatusLine::OtherParameters,
         {ScreenId::ManualParametersViewer},
         13,
         "Other parameters added: " + s.manualParametersLabel,
         0},
        {s.saveSlot != kNoSaveSlot,
         StatusLine::Loading,
         {ScreenId::SavegameBrowser},
         16,
         "Loading game # " + std::to_string(s.saveSlot) + " ",
         0,
         LastCell::FirstUnit},
        {PlayWith.iwads.size() > 1 || !PlayWith.goneIwad.empty(),
         StatusLine::Iwad,
         {ScreenId::IwadMenu},
         19,
         IwadLineText(),
         0},
        {EngineLineShown(), StatusLine::Engine, {ScreenId::EngineMenu}, 22, EngineLineText(), 0},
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

// Every line's highlighted letter is its hot key, the savegame line's L included.
std::optional<PanelLine> LineForKey(char key) {
    for (const PanelLine& line : PanelLines()) {
        if (line.shown && HotKeyOf(line) == key) return line;
    }
    return std::nullopt;
}

std::optional<PanelLine> LineAt(int x, int y) {
    if (x < ColumnX(kPanelColumn)) return std::nullopt;
    for (const PanelLine& line : PanelLines()) {
        if (line.shown && x < ClickXBelow(line) && y == RowY(line.row)) return line;
    }
    return std::nullopt;
}

std::optional<MenuOutcome> HotKey(const Menu&, std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    if (auto line = LineForKey(key[0])) return Take(line->step);
    return std::nullopt;
}

std::optional<MenuOutcome> PanelClick(const Menu&, int x, int y) {
    if (auto line = LineAt(x, y)) {
        if (!WaitForButtonRelease()) return std::nullopt;
        return Take(line->step);
    }
    return std::nullopt;
}

}  // namespace

std::optional<StatusLine> StatusLineForKey(char key) {
    if (auto line = LineForKey(key)) return line->id;
    return std::nullopt;
}

std::optional<StatusLine> StatusLineAt(int x, int y) {
    if (auto line = LineAt(x, y)) return line->id;
    return std::nullopt;
}

ScreenId MainMenu() {
    std::vector<std::string> items = {RunItemText()};
    for (size_t k = 1; k < std::size(kItems); ++k) items.emplace_back(kItems[k].text);
    const Menu menu{.items = items,
                    .upperCaseKeys = true,
                    .act = Act,
                    .escape = Escape,
                    .hotKey = HotKey,
                    .extraClick = PanelClick};

    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    SetNormalColours();
    MouseShowPointer();
    DrawBackground();
    PrintItemsShadow(menu, kItemWidth);
    DrawMenuItems(menu);
    PrintTitle(kTitle);
    DrawStatusPanel();
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

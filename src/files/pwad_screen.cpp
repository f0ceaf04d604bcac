#include "files/pwad_screen.h"

#include <string>

#include "core/records.h"
#include "files/file_names.h"
#include "files/prompt_screen.h"
#include "platform/console/cp437.h"
#include "platform/dos/files.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kFirstEntry = 1;
constexpr int kLastEntry = 9;
constexpr int kListColumn = 40;
constexpr char kEscape = 27;

enum Item { kAdd = 1, kRemove, kReturn };

int NameCount() {
    int n = 0;
    for (int k = kFirstEntry; k <= kLastEntry; ++k) {
        if (!PwadList[k].empty()) ++n;
    }
    return n;
}

// Entry k emptied, the names after it move up one: the list never has a gap.
void RemoveEntry(int k) {
    PwadList[k].clear();
    // One upward pass is enough, because each move empties the entry that the next step fills:
    // with A, B, C and k = 2, C goes to entry 2, then the emptied entry 3 takes the empty entry 4.
    for (int i = kFirstEntry + 1; i <= kLastEntry; ++i) {
        if (PwadList[i - 1].empty()) {
            PwadList[i - 1] = PwadList[i];
            PwadList[i].clear();
        }
    }
}

// The digit's value, 0 for any key that is not a single digit.
int DigitValue(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

ScreenId ToMainMenu() {
    MouseHidePointer();
    return ScreenId::MainMenu;
}

MenuOutcome Act(const Menu&, int item) {
    switch (item) {
        case kAdd:
            return GoTo(ScreenId::PwadFilePrompt);
        case kRemove:
            return GoTo(ScreenId::RemovePwad);
        case kReturn:
            return GoTo(ToMainMenu());
        default:
            return kStay;
    }
}

MenuOutcome Escape(const Menu&) {
    return GoTo(ScreenId::MainMenu);
}

void DrawListBox() {
    const int n = NameCount();
    SetItemColours();
    for (int k = kFirstEntry; k <= n; ++k) PrintAt(k + 5, kListColumn, std::string(12, ' '));
    // The shadow lies on the row under the last name: three names fill rows 6 to 8, so it goes on
    // row 9.
    PrintShadow(6 + n, 42, 53);
    for (int k = kFirstEntry; k <= n; ++k) PrintShadow(k + 6, 52, 53);
    SetItemColours();
    for (int k = kFirstEntry; k <= n; ++k) PrintAt(k + 5, kListColumn, PwadList[k]);
}

// Woof reads a backslash in a file's name as a directory's end, so it cannot open such a
// file: said where the file is chosen, not later as a failed game.
void ShowWoofCannotOpen(const std::string& onDisk) {
    // The name cut to fit the screen's width beside the engine's.
    constexpr size_t kLongestName = 48;
    std::string name = platform::Utf8ToCp437(onDisk);
    if (name.size() > kLongestName) name = name.substr(0, kLongestName - 3) + "...";
    DrawBackground();
    ShowNote({" " + ActiveGame.engine.name + " cannot open " + name + ": ",
              " it reads the backslash in its name as the end of a folder. ",
              " Give the file a name without one (a link of another name will do). "});
}

}  // namespace

ScreenId PwadScreen() {
    if (PwadList[1].empty()) return ScreenId::PwadFilePrompt;

    // Rows 10 to 12 at column 4; clicks count from x = 24 to 199.
    const Menu menu{
        .items = {"Add a PWAD.           ", "Remove a PWAD.        ", "Return to main menu.  "},
        .clickXBelow = 200,
        .act = Act,
        .escape = Escape};

    MouseHidePointer();
    DrawBackground();
    PrintItemsShadow(menu, menu.items[0].size());
    DrawMenuItems(menu);
    PrintTitle("Please select an option.");
    DrawListBox();
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

ScreenId PwadFilePrompt() {
    // A full list makes room first.
    if (!PwadList[kLastEntry].empty()) return ScreenId::RemovePwad;
    MouseHidePointer();
    std::string name = UpperCase(
        PromptScreen({"   Please enter the file name of the PWAD that you want to load,  ",
                      "            /D to search for *.WAD, or ENTER to exit.             "},
                     PromptVariant::Standard));
    if (name == "/D") return ShowDirectoryListing("*.WAD", ScreenId::PwadFilePrompt);
    if (name.empty()) {
        if (!PwadList[1].empty()) return ScreenId::PwadScreen;
        return ToMainMenu();
    }
    if (!NameFits(name) || !NameCharactersAllowed(name)) {
        ShowInvalidFilename();
        return ScreenId::PwadScreen;
    }
    if (name.find('.') == std::string::npos) name += ".WAD";
    if (!FileFound(name)) {
        ShowCannotFindFile();
        return ScreenId::PwadScreen;
    }
    if (const std::string onDisk = platform::NameOnDisk(GameDirectory() + name);
        ActiveGame.engine.family == EngineFamily::Woof && onDisk.find('\\') != std::string::npos) {
        ShowWoofCannotOpen(onDisk);
        return ScreenId::PwadScreen;
    }
    PwadList[NameCount() + 1] = name;
    return ScreenId::PwadScreen;
}

// One name is removed at once; with more, a numbered list asks which.
ScreenId RemovePwad() {
    if (PwadList[2].empty()) {
        PwadList[1].clear();
        return ToMainMenu();
    }
    MouseHidePointer();
    DrawBackground();
    PrintTitle("Remove which PWAD?");
    for (int k = kFirstEntry; k <= kLastEntry; ++k) {
        if (PwadList[k].empty()) continue;
        PrintShadow(k + 6, 56, 57);
        std::string line = " " + std::to_string(k) + ") " + PwadList[k];
        // Padding fills a short name up to 12 characters; a longer one is shown whole.
        if (line.size() < 16) line.resize(16, ' ');
        SetItemColours();
        PrintAt(k + 5, kListColumn, line);
    }
    PrintShadow(6 + NameCount(), 42, 56);
    for (;;) {
        const std::string key = ReadKey();
        if (key.size() == 1 && key[0] == kEscape) return ScreenId::PwadScreen;
        const int k = DigitValue(key);
        if (k >= kFirstEntry && !PwadList[k].empty()) {
            RemoveEntry(k);
            return ScreenId::PwadScreen;
        }
    }
}

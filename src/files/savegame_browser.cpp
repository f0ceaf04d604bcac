#include "files/savegame_browser.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "files/file_names.h"
#include "platform/console/clock.h"
#include "platform/console/screen.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kSavegameFile = 2;
constexpr int kFirstRow = 10;
// A page holds as many lines as there are digits to pick them by.
constexpr int kLinesPerPage = 9;
constexpr char kCarriageReturn = 13;
// How often the list looks whether a large directory's names are known yet.
constexpr int kLookAgainMs = 100;
const std::string kPageUp("\0I", 2);
const std::string kPageDown("\0Q", 2);
const std::string kLeft("\0K", 2);
const std::string kRight("\0M", 2);

// Only the start of a savegame is read, however large the file: the description and the
// marker after it lie in the first few dozen bytes.
constexpr size_t kReadLimit = 256;
// Without a marker the description is taken as the games and ports store it: 24 bytes.
constexpr size_t kUnmarkedLength = 24;
// From column 6 to the screen's edge, so a line never runs onto the next one.
constexpr size_t kShownLength = platform::kScreenColumns - 5;

struct Savegame {
    int slot;  // the engine's number for it
    std::string description;
};

// The file of `slot` under `names`, below the game's directory: the savegames of the IWAD
// in force, in its folder.
std::string SlotFile(const SavegameNames& names, int slot) {
    return PlayFolder() + std::string(names.folder) + std::string(names.prefix) +
           std::to_string(slot) + std::string(names.extension);
}

// The first savegame of `slot` that is there, under the engine's names in their order (a
// slot is listed once), opened as kSavegameFile. Each name is looked up once.
const SavegameNames* OpenSlot(const EngineSavegames& saves, int slot, platform::Lookup lookup) {
    for (const SavegameNames& names : saves.names) {
        if (platform::FileOpenFound(kSavegameFile, GameDirectory() + SlotFile(names, slot),
                                    lookup)) {
            return &names;
        }
    }
    return nullptr;
}

// The open savegame's bytes up to the first carriage return, read no further than the
// limit; the file is closed after.
std::string ReadFirstLine() {
    std::string bytes;
    try {
        bytes = platform::FileReadBytes(kSavegameFile, kReadLimit);
    } catch (...) {
        platform::FileClose(kSavegameFile);
        throw;
    }
    platform::FileClose(kSavegameFile);
    return bytes.substr(0, bytes.find(kCarriageReturn));
}

std::string SavegameDescription(std::string_view firstLine, std::string_view marker) {
    const size_t end = marker.empty() ? std::string_view::npos : firstLine.find(marker);
    const bool marked = end != std::string_view::npos;
    std::string description(firstLine.substr(0, marked ? end : kUnmarkedLength));
    if (description.size() > kShownLength) description.resize(kShownLength);
    for (char& c : description) {
        const auto byte = static_cast<unsigned char>(c);
        // Without a marker the field is a source port's, or the file no game's: control
        // bytes in it would show as symbols, so they show as blanks like the padding NULs.
        if (byte == 0 || (!marked && byte < 32)) c = ' ';
    }
    return description;
}

// Every savegame the engine has, in the order of its slots; an unreadable one is skipped
// like an absent slot.
std::vector<Savegame> ListSavegames(const EngineSavegames& saves, platform::Lookup lookup) {
    std::vector<Savegame> found;
    for (int k = 0; k < saves.slots.Count(); ++k) {
        const int slot = saves.slots.Slot(k);
        const SavegameNames* names = OpenSlot(saves, slot, lookup);
        if (names == nullptr) continue;
        try {
            found.push_back({slot, SavegameDescription(ReadFirstLine(), names->marker)});
        } catch (const platform::DosError&) {
        }
    }
    return found;
}

// One page of the list: its lines numbered from 1, and below them, when there are more
// pages, which one this is and the keys that turn them.
void DrawPage(const std::vector<Savegame>& saves, int page, int pages) {
    DrawBackground();
    PrintTitle("Load which game?  ");
    const int first = page * kLinesPerPage;
    const int n = std::min(kLinesPerPage, static_cast<int>(saves.size()) - first);
    for (int k = 0; k < n; ++k) {
        const int row = kFirstRow + k;
        platform::SetColours(7, 7);
        PrintAt(row, 4, std::string(26, ' '));
        SetItemColours();
        PrintAt(row, 4,
                std::to_string(k + 1) + ")" + saves[static_cast<size_t>(first + k)].description);
    }
    PrintShadow(kFirstRow + n, 6, 30);
    for (int row = kFirstRow + 1; row <= kFirstRow + n; ++row) PrintShadow(row, 30, 31);
    if (pages == 1) return;
    const std::string hint = " Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
                             ": PgDn and PgUp turn the pages. ";
    const int row = kFirstRow + n + 2;
    SetItemColours();
    PrintAt(row, 4, hint);
    PrintShadow(row + 1, 6, 5 + static_cast<int>(hint.size()));
    PrintShadow(row, 4 + static_cast<int>(hint.size()), 5 + static_cast<int>(hint.size()));
}

// An engine that loads no savegame named on its command line is told so where one would
// be chosen, with the way it loads one.
void ShowLoadsFromItsOwnMenu() {
    DrawBackground();
    PrintTitle("Load which game?  ");
    const std::string name = ActiveGame.engine.name;
    ShowNote({" " + name + " cannot be told which savegame to load when it starts. ",
              " Run the game, then load one from its own menu: press F3 there. "});
}

}  // namespace

ScreenId SavegameBrowser() {
    MouseHidePointer();
    // Chosen again while a savegame is set, the item takes the choice back.
    if (LaunchSettings.saveSlot != kNoSaveSlot) {
        LaunchSettings.saveSlot = kNoSaveSlot;
        return ScreenId::MainMenu;
    }
    const EngineSavegames& engine = SavegamesOf(ActiveTraits(), ActiveGame.engine.family);
    if (!engine.loadsFromCommandLine) {
        ShowLoadsFromItsOwnMenu();
        return ScreenId::MainMenu;
    }
    // While a large directory's names are not known yet, a slot is looked for only under
    // the spellings users' files have, so that the list shows at once; it is drawn again
    // once the names are known (read ahead), should a savegame be spelled otherwise.
    const size_t before = platform::LookupsStoppedShort();
    std::vector<Savegame> saves = ListSavegames(engine, platform::Lookup::Likely);
    bool unsure = platform::LookupsStoppedShort() != before;
    if (unsure && saves.empty()) {
        // "No saved games!" is said only of a full look.
        saves = ListSavegames(engine, platform::Lookup::Full);
        unsure = false;
    }
    if (saves.empty()) {
        DrawBackground();
        ShowMessageBox("  No saved games!  ");
        return ScreenId::MainMenu;
    }

    int count = static_cast<int>(saves.size());
    int pages = (count + kLinesPerPage - 1) / kLinesPerPage;
    int page = 0;
    DrawPage(saves, page, pages);
    if (unsure) platform::ReadDirectoryAhead(GameDirectory());
    for (;;) {
        if (unsure && !platform::WaitUpTo(kLookAgainMs)) {
            const std::string directory = GameDirectory();
            if (platform::DirectoryNamesKnown(directory) ||
                !platform::DirectoryBeingReadAhead(directory)) {
                unsure = false;
                saves = ListSavegames(engine, platform::Lookup::Full);
                if (saves.empty()) {
                    // Deleted meanwhile.
                    DrawBackground();
                    ShowMessageBox("  No saved games!  ");
                    return ScreenId::MainMenu;
                }
                count = static_cast<int>(saves.size());
                pages = (count + kLinesPerPage - 1) / kLinesPerPage;
                page = std::min(page, pages - 1);
                DrawPage(saves, page, pages);
            }
            continue;
        }
        const std::string key = ReadKey();
        if (pages > 1 && (key == kPageDown || key == kRight || key == kPageUp || key == kLeft)) {
            const int turned = key == kPageDown || key == kRight ? page + 1 : page - 1;
            if (turned >= 0 && turned < pages && turned != page) {
                page = turned;
                DrawPage(saves, page, pages);
            }
            continue;
        }
        const char c = key.size() == 1 ? key[0] : '\0';
        if (c >= '1' && c <= '9') {
            const int line = page * kLinesPerPage + (c - '0');
            if (line > std::min(count, (page + 1) * kLinesPerPage)) continue;
            LaunchSettings.saveSlot = saves[static_cast<size_t>(line - 1)].slot;
            return ScreenId::MainMenu;
        }
        // ESC and every other key leave with nothing chosen.
        return ScreenId::MainMenu;
    }
}

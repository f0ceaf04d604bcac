#include "files/savegame_browser.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
constexpr int kSlots = 6;  // slot digits 0 to 5
constexpr int kFirstRow = 10;
constexpr char kCarriageReturn = 13;
// How often the list looks whether a large directory's names are known yet.
constexpr int kLookAgainMs = 100;

// Only the start of a savegame is read, however large the file: the description and the
// marker after it lie in the first few dozen bytes.
constexpr size_t kReadLimit = 256;
// Without a marker the description is taken as the games and ports store it: 24 bytes.
constexpr size_t kUnmarkedLength = 24;
// From column 6 to the screen's edge, so a line never runs onto the next one.
constexpr size_t kShownLength = platform::kScreenColumns - 5;

// The first savegame of slot `digit` that is there, opened as kSavegameFile, under the
// names of the game's row in their order (a slot is listed once), and how its
// description ends. Each name is looked up once.
std::optional<std::string_view> OpenSlot(int digit, platform::Lookup lookup) {
    for (const SavegameNames& names : ActiveTraits().savegames) {
        const std::string file = GameDirectory() + std::string(names.folder) +
                                 std::string(names.prefix) + std::to_string(digit) +
                                 std::string(names.extension);
        if (platform::FileOpenFound(kSavegameFile, file, lookup)) return names.marker;
    }
    return std::nullopt;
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

// The list on its background, a line for each slot there, and which slot each line is;
// how many lines there are.
int DrawList(std::array<int, kSlots>& slotOfLine, platform::Lookup lookup) {
    DrawBackground();
    PrintTitle("Load which game?  ");
    int n = 0;
    for (int digit = 0; digit < kSlots; ++digit) {
        const auto marker = OpenSlot(digit, lookup);
        if (!marker) continue;
        std::string description;
        try {
            description = SavegameDescription(ReadFirstLine(), *marker);
        } catch (const platform::DosError&) {
            continue;  // unreadable: skipped like an absent slot
        }
        const int row = kFirstRow + n;
        platform::SetColours(7, 7);
        PrintAt(row, 4, std::string(26, ' '));
        SetItemColours();
        PrintAt(row, 4, std::to_string(n + 1) + ")" + description);
        slotOfLine[static_cast<size_t>(n)] = digit;
        ++n;
    }
    if (n > 0) {
        PrintShadow(kFirstRow + n, 6, 30);
        for (int row = kFirstRow + 1; row <= kFirstRow + n; ++row) PrintShadow(row, 30, 31);
    }
    return n;
}

}  // namespace

ScreenId SavegameBrowser() {
    MouseHidePointer();
    // Chosen again while a savegame is set, the item takes the choice back.
    if (LaunchSettings.saveSlot != kNoSaveSlot) {
        LaunchSettings.saveSlot = kNoSaveSlot;
        return ScreenId::MainMenu;
    }
    // While a large directory's names are not known yet, a slot is looked for only under
    // the spellings users' files have, so that the list shows at once; it is drawn again
    // once the names are known (read ahead), should a savegame be spelled otherwise.
    std::array<int, kSlots> slotOfLine{};
    const size_t before = platform::LookupsStoppedShort();
    int n = DrawList(slotOfLine, platform::Lookup::Likely);
    bool unsure = platform::LookupsStoppedShort() != before;
    if (unsure && n == 0) {
        // "No saved games!" is said only of a full look.
        n = DrawList(slotOfLine, platform::Lookup::Full);
        unsure = false;
    }
    if (n == 0) {
        DrawBackground();
        ShowMessageBox("  No saved games!  ");
        return ScreenId::MainMenu;
    }
    if (unsure) platform::ReadDirectoryAhead(GameDirectory());
    for (;;) {
        if (unsure && !platform::WaitUpTo(kLookAgainMs)) {
            const std::string directory = GameDirectory();
            if (platform::DirectoryNamesKnown(directory) ||
                !platform::DirectoryBeingReadAhead(directory)) {
                n = DrawList(slotOfLine, platform::Lookup::Full);
                unsure = false;
            }
            continue;
        }
        const std::string key = ReadKey();
        const char c = key.size() == 1 ? key[0] : '\0';
        if (c >= '1' && c <= '9') {
            const int line = c - '0';
            if (line > n) continue;
            LaunchSettings.saveSlot = slotOfLine[static_cast<size_t>(line - 1)];
            return ScreenId::MainMenu;
        }
        // ESC and every other key leave with nothing chosen.
        return ScreenId::MainMenu;
    }
}

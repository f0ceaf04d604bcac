#include "files/savegame_browser.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/records.h"
#include "files/file_names.h"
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

// Only the start of a savegame is read, however large the file: the description and the
// marker after it lie in the first few dozen bytes.
constexpr size_t kReadLimit = 256;
// Without a marker the description is taken as the games and ports store it: 24 bytes.
constexpr size_t kUnmarkedLength = 24;
// From column 6 to the screen's edge, so a line never runs onto the next one.
constexpr size_t kShownLength = platform::kScreenColumns - 5;

// The first savegame of slot `digit` that is there, under the names of the game's row in
// their order (a slot is listed once), and how its description ends.
std::optional<std::pair<std::string, std::string_view>> FindSlot(int digit) {
    for (const SavegameNames& names : ActiveTraits().savegames) {
        // The savegames of the IWAD in force, in its folder.
        const std::string file = PlayFolder() + std::string(names.folder) +
                                 std::string(names.prefix) + std::to_string(digit) +
                                 std::string(names.extension);
        if (FileFound(file)) return std::pair{file, names.marker};
    }
    return std::nullopt;
}

// The bytes up to the first carriage return, read no further than the limit.
std::string ReadFirstLine(const std::string& path) {
    platform::FileOpen(kSavegameFile, path, platform::FileMode::Input);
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

}  // namespace

ScreenId SavegameBrowser() {
    MouseHidePointer();
    // Chosen again while a savegame is set, the item takes the choice back.
    if (LaunchSettings.saveSlot != kNoSaveSlot) {
        LaunchSettings.saveSlot = kNoSaveSlot;
        return ScreenId::MainMenu;
    }
    DrawBackground();
    PrintTitle("Load which game?  ");

    std::array<int, kSlots> slotOfLine{};
    int n = 0;
    for (int digit = 0; digit < kSlots; ++digit) {
        const auto slot = FindSlot(digit);
        if (!slot) continue;
        std::string description;
        try {
            description =
                SavegameDescription(ReadFirstLine(GameDirectory() + slot->first), slot->second);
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

    if (n == 0) {
        DrawBackground();
        ShowMessageBox("  No saved games!  ");
        return ScreenId::MainMenu;
    }

    PrintShadow(kFirstRow + n, 6, 30);
    for (int row = kFirstRow + 1; row <= kFirstRow + n; ++row) PrintShadow(row, 30, 31);
    for (;;) {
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

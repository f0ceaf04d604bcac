// The configuration dialog fed any four entries: each is read as a DOS path into a drive
// letter and a directory in the file's form (empty, or upper case ending in a backslash,
// with no empty, "." or ".." part), which read again as an entry gives the same; one
// refused is asked again and left out here. The file it saves is ten lines that load back
// to the same values, and nothing is written off the screen.
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "config/config_file.h"
#include "config/dialog_entry.h"
#include "core/error_trap_state.h"
#include "core/records.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/text.h"
#include "platform/terminal/script_host.h"

namespace {

// The longest entry the line read takes from the entry's column, 4.
constexpr size_t kLongestEntry = 77;

void Key(std::vector<platform::ScriptEvent>& events, std::string key) {
    platform::ScriptEvent event;
    event.kind = platform::ScriptEvent::Kind::Key;
    event.key = std::move(key);
    events.push_back(std::move(event));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte answers the Ultimate question (bit 0); the rest are the four entries,
    // one per line, as typed (control bytes left out: the line editor has its own target).
    const bool ultimate = (data[0] & 1) != 0;
    std::vector<std::string> typed(4);
    size_t game = 0;
    for (size_t i = 1; i < size && game < 4; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            ++game;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            typed[game].push_back(c);
        }
    }
    fuzz::EmptyDir("c");
    fuzz::MakeDir("c/START");
    fuzz::StartHeadless("c", "c/START");

    // What the line read takes of each entry, upper-cased, and what the dialog makes of it.
    std::vector<platform::ScriptEvent> events;
    std::array<std::optional<DialogEntry>, 4> stored;
    int given = 0;
    for (size_t k = 0; k < 4; ++k) {
        for (char c : typed[k]) Key(events, std::string(1, c));
        Key(events, "\r");
        std::string entry = typed[k].substr(0, kLongestEntry);
        for (char& c : entry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (EntryLeftEmpty(entry)) continue;
        const DialogEntry read = ReadDialogEntry(entry);
        if (!read.refusal.empty()) {
            // The reason, a key, and the page again, left empty this time.
            Key(events, " ");
            Key(events, "\r");
            continue;
        }
        stored[k] = read;
        ++given;
        if (k == 0) Key(events, ultimate ? "y" : "n");
        Key(events, "y");
    }
    Key(events, given > 0 ? " " : "\x1b");  // the saved message, or the no-games screen
    platform::UseScriptHost(std::move(events));
    CreateRecords();
    UninstallErrorTrap();
    const ScreenId next = ConfigurationDialog();
    fuzz::Check(platform::Screen().offScreenLocates == 0, "every write is placed on the screen");
    if (given == 0) {
        fuzz::Check(next == ScreenId::ExitScreen, "no game given: ESC leaves");
        fuzz::Check(!platform::FileExists(kConfigFileName), "no game given: nothing is saved");
        return 0;
    }
    fuzz::Check(next == ScreenId::LoadConfiguration, "the saved dialog goes on to the load");

    for (size_t k = 0; k < 4; ++k) {
        if (!stored[k]) continue;
        const DialogEntry& entry = *stored[k];
        fuzz::Check(entry.drive.size() == 1 && entry.drive[0] >= 'A' && entry.drive[0] <= 'Z',
                    "the drive is a letter");
        const std::string& directory = entry.directory;
        fuzz::Check(directory.empty() || (directory.back() == '\\' && directory.front() != '\\'),
                    "the directory is empty or ends in a backslash, and lies below the root");
        fuzz::Check(directory.find("\\\\") == std::string::npos &&
                        ("\\" + directory).find("\\.\\") == std::string::npos &&
                        ("\\" + directory).find("\\..\\") == std::string::npos,
                    "no part of the directory is empty, . or ..");
        fuzz::Check(platform::UpperCase(directory) == directory, "the directory is upper case");
        fuzz::Check(
            entry.shown == DosDirectoryPath(entry.drive, directory)
                               .substr(0, 3 + (directory.empty() ? 0 : directory.size() - 1)),
            "the summary shows the path stored");
        const DialogEntry again = ReadDialogEntry(entry.shown);
        fuzz::Check(
            again.refusal.empty() && again.drive == entry.drive && again.directory == directory,
            "the path shown, typed again, is the same");
    }

    // Ten lines, each ended by CR LF, that load back as they were meant.
    platform::FileOpen(1, kConfigFileName, platform::FileMode::Input);
    std::string content = platform::FileReadBytes(1, 1 << 16);
    platform::FileClose(1);
    size_t lines = 0;
    for (size_t at = 0; (at = content.find('\n', at)) != std::string::npos; ++at) {
        fuzz::Check(at > 0 && content[at - 1] == '\r', "every line ends in CR LF");
        ++lines;
    }
    fuzz::Check(lines == 10 && content.ends_with("\r\n"), "the file is ten lines");
    CreateRecords();
    try {
        LoadConfiguration();
    } catch (const platform::DosError&) {
        // The games' directories are not there: the stale-file removal fails after the load.
    }
    platform::CloseAllFiles();
    fuzz::Check(GameConfig.ultimateDoom == (stored[0] && ultimate ? "ULTIMATE" : "NOULTIMATE"),
                "the Ultimate answer is kept");
    for (size_t k = 0; k < 4; ++k) {
        fuzz::Check(GameConfig.installed[k] == (stored[k] ? 1 : 0),
                    "a game is installed exactly when its entry was taken");
        fuzz::Check(GameConfig.drive[k] == (stored[k] ? stored[k]->drive : ""),
                    "the drive is the entry's");
        fuzz::Check(GameConfig.directory[k] == (stored[k] ? stored[k]->directory : ""),
                    "the directory is the entry's");
    }
    return 0;
}

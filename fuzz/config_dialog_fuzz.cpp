// The configuration dialog fed any four entries: each is split into a drive of one
// character and a directory that is empty or ends in a backslash, the file it saves is
// ten lines that load back to the same values, and nothing is written off the screen.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "config/config_file.h"
#include "core/error_trap_state.h"
#include "core/records.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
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
    std::vector<platform::ScriptEvent> events;
    int given = 0;
    for (size_t k = 0; k < 4; ++k) {
        for (char c : typed[k]) Key(events, std::string(1, c));
        Key(events, "\r");
        if (typed[k].empty()) continue;
        ++given;
        if (k == 0) Key(events, ultimate ? "y" : "n");
        Key(events, "y");
    }
    Key(events, given > 0 ? " " : "\x1b");  // the saved message, or the no-games screen

    fuzz::EmptyDir("c");
    fuzz::MakeDir("c/START");
    fuzz::StartHeadless("c", "c/START");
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

    // What the dialog must have stored for each entry, upper-cased and cut to the line.
    std::string drive[4];
    std::string directory[4];
    for (size_t k = 0; k < 4; ++k) {
        std::string entry = typed[k].substr(0, kLongestEntry);
        for (char& c : entry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (entry.empty()) continue;
        drive[k] = entry.substr(0, 1);
        directory[k] = entry.size() > 3 ? entry.substr(3) : "";
        if (!directory[k].empty() && directory[k].back() != '\\') directory[k] += '\\';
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
    fuzz::Check(
        GameConfig.ultimateDoom == (!typed[0].empty() && ultimate ? "ULTIMATE" : "NOULTIMATE"),
        "the Ultimate answer is kept");
    for (size_t k = 0; k < 4; ++k) {
        fuzz::Check(GameConfig.installed[k] == (typed[k].empty() ? 0 : 1),
                    "a game is installed exactly when its entry was given");
        fuzz::Check(GameConfig.drive[k] == drive[k], "the drive is the entry's first character");
        fuzz::Check(GameConfig.directory[k] == directory[k],
                    "the directory is the entry past its third character, ending in a backslash");
    }
    return 0;
}

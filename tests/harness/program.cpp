/*
 * Runs the whole program inside the test process and turns the way it stops into a value a test
 * can check. The fixture's constructor lays out a temporary drive C, and the install and
 * configuration helpers fill it or set the in-memory records. StartHost then resets the headless
 * host and maps it onto those directories, which has to happen before any program code runs. Run
 * enters at start-up and RunFrom at a given screen; both go through Catch, which translates the
 * exceptions that end a run.
 */
#include "harness/program.h"

#include <filesystem>

#include "app/error_trap.h"
#include "app/startup.h"
#include "core/records.h"
#include "platform/dos/drives.h"
#include "platform/shell/command_tail.h"

namespace harness {

namespace {

// A plain function pointer takes only lambdas without captures, so the screen travels as an
// argument. A body that simply returns gives the default outcome, and an exception of another type
// passes on to the test.
RunOutcome Catch(void (*body)(ScreenId), ScreenId first) {
    RunOutcome outcome;
    try {
        body(first);
    } catch (const platform::ScriptEnded&) {
        outcome.ended = false;
    } catch (const platform::ProgramEnded& end) {
        outcome.ended = true;
        outcome.status = end.status;
        outcome.message = end.message;
    }
    return outcome;
}

}  // namespace

ProgramTest::ProgramTest() {
    driveC = tree.MakeDir("c");
    startDir = tree.MakeDir("c/WARPDECK");
    records = tree.MakeDir("records");
}

std::string ProgramTest::HostPath(std::string dosPath) const {
    // Only a C: prefix is removed, and letter case is kept. "C:\GAMES\DOOM" becomes "GAMES\DOOM",
    // then "GAMES/DOOM" below driveC, while "C:\" leaves nothing and means driveC itself.
    if (dosPath.rfind("C:", 0) == 0 || dosPath.rfind("c:", 0) == 0) dosPath = dosPath.substr(2);
    while (!dosPath.empty() && dosPath.front() == '\\') dosPath.erase(0, 1);
    for (char& c : dosPath) {
        if (c == '\\') c = '/';
    }
    return dosPath.empty() ? driveC : driveC + "/" + dosPath;
}

void ProgramTest::InstallGame(const std::string& dosDirectory, const std::string& exeName) {
    const std::string host = HostPath(dosDirectory);
    std::filesystem::create_directories(host);
    MakeStandInGame(host, exeName, records);
}

void ProgramTest::WriteConfig(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    tree.WriteFile("c/WARPDECK/WARPDECK.CFG", content);
}

void ProgramTest::WriteGames(const std::string& doom, const std::string& doom2,
                             const std::string& heretic, const std::string& hexen, bool ultimate) {
    std::vector<std::string> lines = {"VERSION 3.7 CONFIGURATION FILE",
                                      ultimate ? "ULTIMATE" : "NOULTIMATE"};
    for (const std::string& dir : {doom, doom2, heretic, hexen}) {
        if (dir.empty()) {
            // A missing game still takes its two lines, as the games are told apart by position
            // alone.
            lines.insert(lines.end(), {"", ""});
            continue;
        }
        // Needs at least a drive and colon, as substr throws on less. "C:\GAMES\DOOM" ends up as
        // the lines "C" and "GAMES\DOOM\"; a root directory gives an empty second line.
        std::string path = dir.substr(2);  // "C:\GAMES\DOOM" -> "\GAMES\DOOM"
        while (!path.empty() && path.front() == '\\') path.erase(0, 1);
        if (!path.empty() && path.back() != '\\') path += '\\';
        lines.push_back(dir.substr(0, 1));
        lines.push_back(path);
    }
    WriteConfig(lines);
}

void ProgramTest::UseOneGame(GameKind kind, const std::string& dosDirectory) {
    const size_t k = Index(kind);
    InstallGame(dosDirectory, std::string(Traits(kind).exeName));
    CreateRecords();
    GameConfig.ultimateDoom = "NOULTIMATE";
    GameConfig.installed[k] = 1;
    GameConfig.drive[k] = "C";
    // The path must start with drive, colon and backslash: "C:\GAMES" is kept as "GAMES\", and
    // "C:\" as an empty directory.
    std::string directory = dosDirectory.substr(3);  // below "C:\"
    if (!directory.empty() && directory.back() != '\\') directory += '\\';
    GameConfig.directory[k] = directory;
    ResetLaunchSettings();
    ChooseActiveGame(kind);
}

std::string ProgramTest::ReadStartFile(const std::string& name) const {
    return tree.ReadFile("c/WARPDECK/" + name);
}

bool ProgramTest::StartFileExists(const std::string& name) const {
    return tree.Exists("c/WARPDECK/" + name);
}

void ProgramTest::StartHost(const Script& script, const std::string& commandTail) {
    StartHeadless(script);
    platform::MapDrive('C', driveC);
    platform::SetStartDirectory(startDir);
    platform::SetCommandTail(commandTail);
}

RunOutcome ProgramTest::Run(const Script& script, const std::string& commandTail) {
    StartHost(script, commandTail);
    // The screen passed here is ignored, as start-up picks its own.
    return Catch([](ScreenId) { RunWarpdeck(); }, ScreenId::Title);
}

RunOutcome ProgramTest::RunFrom(ScreenId first, const Script& script,
                                const std::string& commandTail) {
    StartHost(script, commandTail);
    // RunWarpdeck is bypassed on this path, so the trap is reset and installed by hand.
    ResetErrorTrap();
    InstallErrorTrap();
    return Catch([](ScreenId screen) { RunScreens(screen); }, first);
}

}  // namespace harness

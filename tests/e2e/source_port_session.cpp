#include "e2e/source_port_session.h"

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/minimal_iwad.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::string kWrapper = harness::SourcePortWrapper();
// Root's PATH: the wrapper finds the engines in /usr/games by itself.
const std::string kPath = "/usr/bin:/bin";

// The engine's binary when it is installed and starts at all here (its libraries present):
// asked for its version, it ends by itself (DSDA-Doom, which knows no -version, with 255).
std::optional<std::string> UsableEngine(const std::string& name) {
    const std::string path = "/usr/games/" + name;
    if (access(path.c_str(), X_OK) != 0) return std::nullopt;
    const int status = harness::RunCommand({path, "-version"}, "/", {"PATH=" + kPath}, 10s).status;
    if (status < 0 || (status >= 126 && status != 255)) return std::nullopt;
    return path;
}

// Little-endian 32-bit.
std::string Int32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

struct GameFacts {
    const char* name;
    int configLine;  // its drive's line in WARPDECK.CFG, the directory's follows
    int toggles;     // the game options at the top of its options menu
};
GameFacts FactsOf(PortGame game) {
    switch (game) {
        case PortGame::Heretic:
            return {"HERETIC", 7, 4};
        case PortGame::Hexen:
            return {"HEXEN", 9, 3};
        case PortGame::DoomII:
            break;
    }
    return {"DOOM2", 5, 6};
}

}  // namespace

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (upper(entry.path().filename().string()) == upper(name)) return entry.path().string();
    }
    return "";
}

std::string TinyPwad() {
    const std::string lump = "WARPDECK";
    return "PWAD" + Int32(1) + Int32(12 + static_cast<uint32_t>(lump.size())) + lump + Int32(12) +
           Int32(static_cast<uint32_t>(lump.size())) + std::string("WDTEST\0\0", 8);
}

OpenWatch::OpenWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS);
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) close(fd_);
}

bool OpenWatch::WaitForRead(const std::string& name, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool opened = false;
    while (std::chrono::steady_clock::now() < deadline) {
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name) {
                if (event->mask & IN_OPEN) opened = true;
                if (opened && (event->mask & IN_ACCESS)) return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (n <= 0) std::this_thread::sleep_for(10ms);
    }
    return false;
}

void SourcePortE2e::Prepare(const std::string& engineName, PortGame portGame) {
    game = portGame;
    const GameFacts facts = FactsOf(game);
    gameName = facts.name;
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (game == PortGame::DoomII && access(kFreedoom2.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "Freedoom is not installed (" << kFreedoom2 << ")";
    }
    const auto binary = UsableEngine(engineName);
    if (!binary) GTEST_SKIP() << engineName << " is not installed or cannot run here";
    engineBinary = std::filesystem::canonical(*binary).string();
    tree.MakeDir("c/START");
    gameDir = tree.Host("c/GAMES/" + gameName);

    std::string iwad = kFreedoom2;
    if (game != PortGame::DoomII) {
        // DSDA-Doom refuses Hexen's four-level demo; the others start only with it.
        const bool dsda = engineName.rfind("dsda-", 0) == 0;
        const IwadGame kind = game == PortGame::Heretic ? IwadGame::Heretic
                              : dsda                    ? IwadGame::HexenFull
                                                        : IwadGame::Hexen;
        iwad = tree.WriteFile("iwads/" + gameName + ".WAD", MinimalIwad(kind));
    }
    const auto install = harness::RunCommand({kWrapper, "--install", gameDir, gameName, iwad},
                                             tree.path(), {"PATH=" + kPath});
    ASSERT_EQ(install.status, 0) << install.output;

    std::string config = "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n";
    for (int line = 3; line <= 10; ++line) {
        if (line == facts.configLine) config += "C";
        if (line == facts.configLine + 1) config += "GAMES\\" + gameName + "\\";
        config += "\r\n";
    }
    tree.WriteFile("c/START/WARPDECK.CFG", config);

    // No ENDOOM screen waiting for a key when the engine quits, no graphical start-up
    // screen (the placeholder IWADs have none), for Doom II no sound to prepare, which
    // takes seconds with Freedoom's, and for Heretic and Hexen no sound effects, which the
    // placeholder IWADs lack (the music, an empty song per level, plays).
    for (const std::string family : {"chocolate", "crispy"}) {
        const std::string dir = "home/.local/share/" + family + "-doom/";
        tree.WriteFile(dir + "default.cfg", "snd_sfxdevice 0\nsnd_musicdevice 0\n");
        tree.WriteFile(dir + family + "-doom.cfg", "show_endoom 0\n");
        for (const std::string other : {"heretic", "hexen"}) {
            tree.WriteFile(dir + other + ".cfg", "snd_sfxdevice 0\n");
            tree.WriteFile(dir + family + "-" + other + ".cfg",
                           "show_endoom 0\ngraphical_startup 0\n");
        }
    }
}

void SourcePortE2e::SoundEffectsOn() {
    for (const std::string family : {"chocolate", "crispy"}) {
        for (const std::string other : {"heretic", "hexen"}) {
            tree.WriteFile("home/.local/share/" + family + "-doom/" + other + ".cfg", "");
        }
    }
}

harness::CommandResult SourcePortE2e::RunEngineAlone(const Args& args) {
    Args argv = {engineBinary};
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::RunCommand(argv, gameDir,
                               {"LANG=C.UTF-8", "PATH=" + kPath, "HOME=" + tree.Host("home"),
                                "XDG_DATA_HOME=" + tree.Host("home/.local/share"),
                                "XDG_CONFIG_HOME=" + tree.Host("home/.config"),
                                "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                               60s);
}

std::string SourcePortE2e::LoggingPort() {
    const std::string name = std::filesystem::path(engineBinary).filename().string();
    tree.MakeDir("shim");
    const std::string shim = tree.WriteFile(
        "shim/" + name, "#!/bin/sh\nexec " + ShellQuote(engineBinary) + " \"$@\" > " +
                            ShellQuote(tree.Host("engine.log")) + " 2>&1\n");
    std::filesystem::permissions(shim, std::filesystem::perms(0755));
    return shim;
}

std::string SourcePortE2e::EngineLog() const {
    return ReadHostFile(tree.Host("engine.log"));
}

void SourcePortE2e::Start(const std::string& port, const std::string& display) {
    shownOnDisplay = !display.empty();
    // In a window SDL would turn SIGTERM into a close, which the engines ask about first;
    // there their own handlers end them.
    const std::string video =
        display.empty() ? " SDL_VIDEODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=0"
                        : " SDL_VIDEODRIVER=x11 SDL_NO_SIGNAL_HANDLERS=1 DISPLAY=" + display;
    const std::string command =
        "cd " + ShellQuote(tree.Host("c/START")) + " && env LANG=C.UTF-8 PATH=" + kPath +
        " HOME=" + ShellQuote(tree.Host("home")) +
        " XDG_DATA_HOME=" + ShellQuote(tree.Host("home/.local/share")) +
        " XDG_CONFIG_HOME=" + ShellQuote(tree.Host("home/.config")) + video +
        " SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=0" +
        (port.empty() ? "" : " WARPDECK_PORT=" + ShellQuote(port)) +
        " WARPDECK_DRIVE_C=" + ShellQuote(tree.Host("c")) + " " +
        ShellQuote(harness::WarpdeckBinary()) + "; echo \"exit=$?\"; echo finished; exec sleep 600";
    session.emplace(command);
    ASSERT_TRUE(session->started());
    ASSERT_TRUE(session->WaitForText("to configure.")) << session->Capture();
    session->SendText(" ");
    AtMainMenu();
}

void SourcePortE2e::AtMainMenu() {
    ASSERT_TRUE(session->WaitForText("Please choose an option.")) << session->Capture();
}

void SourcePortE2e::Choose(int k) {
    std::vector<std::string> keys(static_cast<size_t>(k - 1), "Down");
    keys.push_back("Enter");
    session->SendKeys(keys);
}

void SourcePortE2e::Answer(const std::string& prompt, const std::string& text) {
    ASSERT_TRUE(session->WaitForText(prompt)) << session->Capture();
    session->SendText(text);
    session->SendKeys({"Enter"});
}

void SourcePortE2e::WarpTo(const std::string& level) {
    Choose(2);
    if (game == PortGame::Heretic) {
        ASSERT_TRUE(session->WaitForText("episode number")) << session->Capture();
        session->SendText(level.substr(0, 1));
        ASSERT_TRUE(session->WaitForText("Please enter a map")) << session->Capture();
        session->SendText(level.substr(1, 1));
        ASSERT_TRUE(
            session->WaitForText("Warping to E" + level.substr(0, 1) + "M" + level.substr(1, 1)))
            << session->Capture();
        return;
    }
    Answer("Please enter a number, or ENTER to exit:", level);
    const std::string typed = level.size() == 1 ? "0" + level : level;
    ASSERT_TRUE(session->WaitForText("Warping to level " + typed + ".")) << session->Capture();
}

void SourcePortE2e::RecordDemo(const std::string& name) {
    Choose(5);
    Answer("Please enter the filename of the demo to record", name);
    AtMainMenu();
}

void SourcePortE2e::PlayDemo(const std::string& name) {
    Choose(6);
    Answer("Please enter the filename of the demo you'd like play", name);
    AtMainMenu();
}

void SourcePortE2e::OtherOptions() {
    Choose(9);
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
}

void SourcePortE2e::Difficulty(int skill, const std::string& name) {
    Choose(FactsOf(game).toggles + 3);
    ASSERT_TRUE(session->WaitForText("Please select difficulty level.")) << session->Capture();
    ASSERT_TRUE(session->WaitForText(name)) << session->Capture();
    Choose(skill);  // marked where the menu stays
    std::vector<std::string> keys(static_cast<size_t>(6 - skill), "Down");
    keys.push_back("Enter");  // Return to options menu.
    session->SendKeys(keys);
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
}

void SourcePortE2e::BackToMainMenu() {
    Choose(FactsOf(game).toggles + (game == PortGame::Hexen ? 5 : 4));
    AtMainMenu();
}

void SourcePortE2e::SaveAndReadParameterFile(const std::string& name) {
    OtherOptions();
    const int toggles = FactsOf(game).toggles;
    Choose(toggles + 1);  // Create a command line parameter file.
    Answer("to create (.PAR extension recommended)", name);
    ASSERT_TRUE(session->WaitForText("Press a key...")) << session->Capture();
    session->SendText(" ");
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Choose(toggles + 2);  // Read a command line parameter file.
    Answer("to load (/D to search for *.PAR", name);
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    BackToMainMenu();
}

void SourcePortE2e::Run() {
    Choose(1);
    const bool started = WaitUntil(
        [&] {
            engine = FindProcessRunning(session->PanePid(), engineBinary);
            // Right after its exec the engine names its binary but not yet its arguments.
            received = engine != 0 ? CommandLineOf(engine) : std::vector<std::string>();
            return !received.empty();
        },
        15s);
    if (started) return;
    FAIL() << "the engine did not start\n" << session->Capture();
}

// The engines catch the signal (SDL's handler for Chocolate and Crispy, their own for Woof
// and DSDA) and must be in their game, the recording begun. Headless, Chocolate's,
// Crispy's and DSDA's loop sleeps between tics, and nothing before it sleeps; Woof's never
// sleeps, but says which level it has set up (on the screen, or in the log LoggingPort
// keeps). Shown on a display, the loop waits on the
// display instead, and the window the keys go to appears only as the game begins, which
// typing into it waits for.
void SourcePortE2e::WaitUntilEngineCatchesSigterm() {
    const unsigned long long term = 1ull << (SIGTERM - 1);
    const std::string proc = "/proc/" + std::to_string(engine);
    bool ready = false;
    WaitUntil(
        [&] {
            bool catches = false;
            std::istringstream status(ReadHostFile(proc + "/status"));
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    catches = (std::stoull(line.substr(7), nullptr, 16) & term) != 0;
                }
            }
            const bool inGame =
                shownOnDisplay ||
                ReadHostFile(proc + "/wchan").find("nanosleep") != std::string::npos ||
                session->Capture().find("P_SetupLevel") != std::string::npos ||
                EngineLog().find("P_SetupLevel") != std::string::npos;
            ready = catches && inGame;
            return ready || !ProcessRunning(engine);
        },
        5s);
    if (ready) return;
    FAIL() << "the engine never reached its game with SIGTERM caught";
}

// Woof and DSDA quit at SIGTERM; Chocolate and Crispy, whose SDL turns it into a window's
// close, ask first and quit at the next one.
void SourcePortE2e::StopEngine() {
    WaitUntilEngineCatchesSigterm();
    for (int attempt = 0; attempt < 10 && ProcessRunning(engine); ++attempt) {
        kill(engine, SIGTERM);
        WaitUntilGone(engine, 1s);
    }
    EXPECT_FALSE(ProcessRunning(engine)) << "the engine did not quit";
}

void SourcePortE2e::AtExitScreen() {
    ASSERT_TRUE(session->WaitForText("distribute Warpdeck!", 20s)) << session->Capture();
}

void SourcePortE2e::TearDown() {
    if (engine > 0 && ProcessRunning(engine)) kill(engine, SIGKILL);
}

}  // namespace e2e

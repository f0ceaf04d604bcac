// Warpdeck's real binary in a terminal launching real source ports on Freedoom Phase 2
// through examples/source-port, headless: what was chosen on the menus reaches the engine,
// and the files it names are the ones the engine opens, records and saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

using e2e::ShellQuote;
using e2e::TmuxSession;
using Args = std::vector<std::string>;
using namespace std::chrono_literals;

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::string kWrapper = harness::SourcePortWrapper();
// Root's PATH: the wrapper finds the engines in /usr/games by itself.
const std::string kPath = "/usr/bin:/bin";

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The engine's binary when it is installed and starts at all here (its libraries present).
std::optional<std::string> UsableEngine(const std::string& name) {
    const std::string path = "/usr/games/" + name;
    if (access(path.c_str(), X_OK) != 0) return std::nullopt;
    if (harness::RunCommand({path, "-version"}, "/", {"PATH=" + kPath}, 10s).status != 0) {
        return std::nullopt;
    }
    return path;
}

// Little-endian 32-bit.
std::string Int32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// A valid PWAD of one lump.
std::string TinyPwad() {
    const std::string lump = "WARPDECK";
    return "PWAD" + Int32(1) + Int32(12 + static_cast<uint32_t>(lump.size())) + lump + Int32(12) +
           Int32(static_cast<uint32_t>(lump.size())) + std::string("WDTEST\0\0", 8);
}

// A vanilla Doom 1.9 demo on MAP01 for one player: `tics` idle tics, and with `saveAt`
// the save command for slot 0 at that tic, which the engine carries out as it plays.
std::string VanillaDemo(int tics, std::optional<int> saveAt = std::nullopt) {
    std::string demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int tic = 0; tic < tics; ++tic) {
        demo += std::string(3, '\0');
        // BT_SPECIAL with BTS_SAVEGAME, slot 0.
        demo += static_cast<char>(saveAt == tic ? 0x82 : 0);
    }
    return demo + '\x80';
}

// What a demo's header says was chosen, in Doom 1.9's layout or in MBF21's (Woof's own).
struct DemoHeader {
    int version = 0;
    int skill = -1, episode = -1, map = -1, deathmatch = -1;
    int respawn = -1, fast = -1, noMonsters = -1, consolePlayer = -1;
};

std::optional<DemoHeader> ParseDemoHeader(const std::string& demo) {
    auto at = [&](size_t i) { return i < demo.size() ? static_cast<unsigned char>(demo[i]) : -1; };
    DemoHeader h;
    h.version = at(0);
    if (h.version >= 104 && h.version <= 111) {
        // version, skill, episode, map, deathmatch, respawn, fast, nomonsters, player,
        // playeringame[4]
        if (demo.size() < 13) return std::nullopt;
        h = {h.version, at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
        return h;
    }
    if (h.version == 221 && demo.compare(1, 4, "\x1dMBF") == 0) {
        // version, signature (6), skill, episode, map, deathmatch, player, three options,
        // respawn, fast, nomonsters
        if (demo.size() < 18) return std::nullopt;
        h = {h.version, at(7), at(8), at(9), at(10), at(15), at(16), at(17), at(11)};
        return h;
    }
    return std::nullopt;
}

// A file of the directory found ignoring case, as the engines name them in lower case.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (upper(entry.path().filename().string()) == upper(name)) return entry.path().string();
    }
    return "";
}

// Watches a directory for files opened and read in it.
class OpenWatch {
  public:
    explicit OpenWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() {
        if (fd_ >= 0) close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // True once `name` has been opened and read, within the time.
    bool WaitForRead(const std::string& name, std::chrono::milliseconds timeout) {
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

  private:
    int fd_;
};

class SourcePortE2e : public ::testing::Test {
  protected:
    // Skips unless tmux, Freedoom Phase 2 and the engine are here; sets a drive C up with
    // Doom II in C:\GAMES\DOOM2 installed by the wrapper, and engines' homes of the test.
    void Prepare(const std::string& engine) {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        if (access(kFreedoom2.c_str(), R_OK) != 0) {
            GTEST_SKIP() << "Freedoom is not installed (" << kFreedoom2 << ")";
        }
        const auto binary = UsableEngine(engine);
        if (!binary) GTEST_SKIP() << engine << " is not installed or cannot run here";
        engineBinary = std::filesystem::canonical(*binary).string();
        tree.MakeDir("c/START");
        gameDir = tree.Host("c/GAMES/DOOM2");
        const auto install = harness::RunCommand(
            {kWrapper, "--install", gameDir, "DOOM2", kFreedoom2}, tree.path(), {"PATH=" + kPath});
        ASSERT_EQ(install.status, 0) << install.output;
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
        // No sound to prepare (which takes seconds), and no ENDOOM screen waiting for a key
        // when the engine quits.
        for (const std::string port : {"chocolate-doom", "crispy-doom"}) {
            tree.WriteFile("home/.local/share/" + port + "/default.cfg",
                           "snd_sfxdevice 0\nsnd_musicdevice 0\n");
            tree.WriteFile("home/.local/share/" + port + "/" + port + ".cfg", "show_endoom 0\n");
        }
    }

    // An engine named by path in WARPDECK_PORT that keeps its output in engine.log.
    std::string LoggingPort() {
        const std::string shim =
            tree.MakeDir("shim") + "/" + std::filesystem::path(engineBinary).filename().string();
        tree.WriteFile("shim/" + std::filesystem::path(shim).filename().string(),
                       "#!/bin/sh\nexec " + ShellQuote(engineBinary) + " \"$@\" > " +
                           ShellQuote(tree.Host("engine.log")) + " 2>&1\n");
        std::filesystem::permissions(shim, std::filesystem::perms(0755));
        return shim;
    }
    std::string EngineLog() const { return ReadHostFile(tree.Host("engine.log")); }

    // Warpdeck in a terminal, headless engines, past the title screen to the main menu.
    void Start(const std::string& port = "") {
        const std::string command =
            "cd " + ShellQuote(tree.Host("c/START")) + " && env LANG=C.UTF-8 PATH=" + kPath +
            " HOME=" + ShellQuote(tree.Host("home")) +
            " XDG_DATA_HOME=" + ShellQuote(tree.Host("home/.local/share")) +
            " XDG_CONFIG_HOME=" + ShellQuote(tree.Host("home/.config")) +
            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=0" +
            (port.empty() ? "" : " WARPDECK_PORT=" + ShellQuote(port)) +
            " WARPDECK_DRIVE_C=" + ShellQuote(tree.Host("c")) + " " +
            ShellQuote(harness::WarpdeckBinary()) +
            "; echo \"exit=$?\"; echo finished; exec sleep 600";
        session.emplace(command);
        ASSERT_TRUE(session->started());
        ASSERT_TRUE(session->WaitForText("to configure.")) << session->Capture();
        session->SendText(" ");
        AtMainMenu();
    }
    void AtMainMenu() {
        ASSERT_TRUE(session->WaitForText("Please choose an option.")) << session->Capture();
    }
    // Item `k` of the menu on the screen, whose highlight stands on item 1.
    void Choose(int k) {
        std::vector<std::string> keys(static_cast<size_t>(k - 1), "Down");
        keys.push_back("Enter");
        session->SendKeys(keys);
    }
    void Answer(const std::string& prompt, const std::string& text) {
        ASSERT_TRUE(session->WaitForText(prompt)) << session->Capture();
        session->SendText(text);
        session->SendKeys({"Enter"});
    }
    void WarpTo(const std::string& level) {
        Choose(2);
        Answer("Please enter a number, or ENTER to exit:", level);
        ASSERT_TRUE(session->WaitForText("Warping to level 0" + level + ".")) << session->Capture();
    }
    void RecordDemo(const std::string& name) {
        Choose(5);
        Answer("Please enter the filename of the demo to record", name);
        AtMainMenu();
    }
    void OtherOptions() {
        Choose(9);
        ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    }

    // Runs the game and waits for the engine's process; its command line is kept.
    void Run() {
        Choose(1);
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const pid_t pid = e2e::FindProcessRunning(session->PanePid(), engineBinary)) {
                engine = pid;
                received = e2e::CommandLineOf(pid);
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        FAIL() << "the engine did not start\n" << session->Capture();
    }
    // Waits until the engine is far enough to quit cleanly on SIGTERM: it catches the
    // signal (SDL's handler for Chocolate and Crispy, its own for Woof) and is in its game,
    // its recording begun: Chocolate's and Crispy's loop sleeps between tics, and nothing
    // before it sleeps; Woof's never sleeps, but says which level it has set up.
    void WaitUntilEngineCatchesSigterm() {
        const unsigned long long term = 1ull << (SIGTERM - 1);
        const std::string proc = "/proc/" + std::to_string(engine);
        for (int i = 0; i < 1000 && e2e::ProcessRunning(engine); ++i) {
            bool catches = false;
            std::istringstream status(ReadHostFile(proc + "/status"));
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    catches = (std::stoull(line.substr(7), nullptr, 16) & term) != 0;
                }
            }
            const bool inGame =
                ReadHostFile(proc + "/wchan").find("nanosleep") != std::string::npos ||
                session->Capture().find("P_SetupLevel") != std::string::npos;
            if (catches && inGame) return;
            std::this_thread::sleep_for(5ms);
        }
        FAIL() << "the engine never reached its game loop with SIGTERM caught";
    }

    // Ends a game that runs on, cleanly, demo written: Woof quits at SIGTERM; Chocolate and
    // Crispy, whose SDL turns it into a window's close, ask first and quit at the next one.
    void StopEngine() {
        WaitUntilEngineCatchesSigterm();
        for (int attempt = 0; attempt < 10 && e2e::ProcessRunning(engine); ++attempt) {
            kill(engine, SIGTERM);
            for (int i = 0; i < 50 && e2e::ProcessRunning(engine); ++i)
                std::this_thread::sleep_for(20ms);
        }
        EXPECT_FALSE(e2e::ProcessRunning(engine)) << "the engine did not quit";
    }
    void AtExitScreen() {
        ASSERT_TRUE(session->WaitForText("distribute Warpdeck!", 20s)) << session->Capture();
    }

    void TearDown() override {
        if (engine > 0 && e2e::ProcessRunning(engine)) kill(engine, SIGKILL);
    }

    harness::TempTree tree;
    std::string engineBinary;
    std::string gameDir;
    std::optional<TmuxSession> session;
    pid_t engine = 0;
    Args received;
};

class DemoHeaderE2e : public SourcePortE2e, public ::testing::WithParamInterface<std::string> {};

// The level, skill and game options chosen on the menus are in the header of the demo the
// engine records (the flags as the argument's position, as Doom keeps them).
TEST_P(DemoHeaderE2e, TheRecordedDemoShowsTheChoicesOfTheMenus) {
    const std::string& port = GetParam();
    Prepare(port);
    if (IsSkipped()) return;
    // Chocolate Doom is the wrapper's first choice; the others are named.
    Start(port == "chocolate-doom" ? "" : port);
    WarpTo("5");
    OtherOptions();
    // The highlight stays on a toggle once it is switched: fast, no monsters, respawn,
    // then "Select difficulty level.".
    session->SendKeys({"Enter", "Down", "Enter", "Down", "Down", "Down", "Enter"});
    session->SendKeys({"Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session->WaitForText("Please select difficulty level.")) << session->Capture();
    Choose(4);                                     // Ultra-Violence., marked where the menu stays
    session->SendKeys({"Down", "Down", "Enter"});  // Return to options menu.
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Choose(10);
    AtMainMenu();
    RecordDemo("demo1");
    ASSERT_TRUE(session->WaitForText("cording DEMO1.LMP")) << session->Capture();
    Run();
    EXPECT_EQ(received,
              (Args{engineBinary, "-iwad", "DOOM2.WAD", port == "woof" ? "-save" : "-savedir", ".",
                    "-DEVPARM", "-WARP", "05", "-RECORD", "DEMO1", "-FAST", "-NOMONSTERS",
                    "-RESPAWN", "-SKILL", "4"}));
    StopEngine();
    AtExitScreen();

    const std::string demoFile = FindIgnoringCase(gameDir, "DEMO1.LMP");
    ASSERT_FALSE(demoFile.empty()) << "no demo in " << gameDir;
    const auto header = ParseDemoHeader(ReadHostFile(demoFile));
    ASSERT_TRUE(header) << "not a demo this test reads: " << demoFile;
    EXPECT_EQ(header->skill, 3);  // skill 4, counted from 0
    EXPECT_EQ(header->episode, 1);
    EXPECT_EQ(header->map, 5);
    EXPECT_EQ(header->deathmatch, 0);
    EXPECT_NE(header->respawn, 0);
    EXPECT_NE(header->fast, 0);
    EXPECT_NE(header->noMonsters, 0);
    EXPECT_EQ(header->consolePlayer, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoHeaderE2e,
                         ::testing::Values("chocolate-doom", "crispy-doom", "woof"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

class ChocolateE2e : public SourcePortE2e {
  protected:
    void SetUp() override { Prepare("chocolate-doom"); }
    void LoadsPwad(const std::string& onDisk, const std::string& typed, const std::string& listed);
};

// Chooses the PWAD on disk as `onDisk` by typing `typed` at the PWAD prompt (it is then
// listed as `listed`), runs the game and checks that the engine loaded the file.
void ChocolateE2e::LoadsPwad(const std::string& onDisk, const std::string& typed,
                             const std::string& listed) {
    tree.WriteFile("c/GAMES/DOOM2/" + onDisk, TinyPwad());
    Start(LoggingPort());
    Choose(4);
    Answer("/D to search for *.WAD, or ENTER to exit.", typed);
    ASSERT_TRUE(session->WaitForText(listed)) << session->Capture();
    Choose(3);  // Return to main menu.
    AtMainMenu();
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "01", "-FILE", onDisk, "-SKILL", "3"}));
    StopEngine();
    AtExitScreen();
    const std::string log = EngineLog();
    EXPECT_TRUE(Contains(log, " adding " + onDisk)) << log;
    EXPECT_FALSE(Contains(log, "couldn't open")) << log;
    EXPECT_TRUE(Contains(log, "ST_Init")) << log;  // it went on past the WADs
}

TEST_F(ChocolateE2e, APwadChosenOnTheMenusIsLoaded) {
    LoadsPwad("MYWAD.WAD", "mywad", "MYWAD.WAD");
}

// A PWAD whose name does not fit 8.3 is chosen under its alias; the engine is handed the
// name on disk.
TEST_F(ChocolateE2e, APwadWithALongNameIsChosenByItsAliasAndLoaded) {
    LoadsPwad("tinylongname.wad", "tinylo~1", "TINYLO~1.WAD");
}

// Created on the options menu from the warp chosen, then read back: the engine is handed
// the file, opens it and starts on its level.
TEST_F(ChocolateE2e, AParameterFileWrittenAndReadOnTheMenusIsOpenedByTheEngine) {
    Start(LoggingPort());
    WarpTo("7");
    OtherOptions();
    Choose(7);  // Create a command line parameter file.
    Answer("to create (.PAR extension recommended)", "setup");
    ASSERT_TRUE(session->WaitForText("Press a key...")) << session->Capture();
    session->SendText(" ");
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Choose(8);  // Read a command line parameter file.
    Answer("to load (/D to search for *.PAR", "setup");
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Choose(10);
    AtMainMenu();
    RecordDemo("pardemo");
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "@SETUP.PAR",
                              "-RECORD", "PARDEMO", "-SKILL", "3"}));
    StopEngine();
    AtExitScreen();
    EXPECT_TRUE(tree.Exists("c/GAMES/DOOM2/SETUP.PAR")) << "created under its DOS name";
    EXPECT_TRUE(Contains(EngineLog(), "Found response file SETUP.PAR")) << EngineLog();
    const auto header = ParseDemoHeader(ReadHostFile(FindIgnoringCase(gameDir, "PARDEMO.LMP")));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->map, 7);
}

// Warpdeck finds lcdemo.lmp as LCDEMO.LMP and passes LCDEMO; the wrapper hands the engine
// the name on disk, and the engine plays it to its end and quits by itself.
TEST_F(ChocolateE2e, ADemoSavedInLowerCaseIsPlayedBack) {
    tree.WriteFile("c/GAMES/DOOM2/lcdemo.lmp", VanillaDemo(35));
    Start(LoggingPort());
    Choose(6);
    Answer("Please enter the filename of the demo you'd like play", "lcdemo");
    ASSERT_TRUE(session->WaitForText("Playing LCDEMO.LMP")) << session->Capture();
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "01", "-PLAYDEMO", "lcdemo", "-SKILL", "3"}));
    AtExitScreen();
    EXPECT_FALSE(e2e::ProcessRunning(engine));
    EXPECT_TRUE(Contains(EngineLog(), "Playing demo lcdemo.lmp.")) << EngineLog();
    EXPECT_FALSE(Contains(EngineLog(), "not found")) << EngineLog();
}

// The engine saves into the game's directory (a demo whose tic holds the save command),
// Warpdeck lists that savegame, and the engine told to load it reads it from there.
TEST_F(ChocolateE2e, SavegamesAreWrittenAndReadInTheGamesDirectory) {
    tree.WriteFile("c/GAMES/DOOM2/SAVEDEMO.LMP", VanillaDemo(20, 10));
    Start();
    Choose(6);
    Answer("Please enter the filename of the demo you'd like play", "savedemo");
    AtMainMenu();
    Run();
    AtExitScreen();
    const std::string save = FindIgnoringCase(gameDir, "DOOMSAV0.DSG");
    ASSERT_FALSE(save.empty()) << "no savegame in " << gameDir;
    const std::string saved = ReadHostFile(save);
    EXPECT_EQ(saved.substr(0, 8), "NET GAME");
    EXPECT_TRUE(Contains(saved.substr(0, 64), "version 109"));
    session.reset();

    Start();
    Choose(7);  // Load a savegame.
    ASSERT_TRUE(session->WaitForText("1)NET GAME")) << session->Capture();
    session->SendText("1");
    ASSERT_TRUE(session->WaitForText("oading game # 0")) << session->Capture();
    OpenWatch watch(gameDir);
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "01", "-LOADGAME", "0", "-SKILL", "3"}));
    EXPECT_TRUE(watch.WaitForRead(std::filesystem::path(save).filename().string(), 15s))
        << "the engine did not read " << save;
    StopEngine();
    AtExitScreen();
}

}  // namespace

// Warpdeck's real binary in a terminal launching real source ports on Freedoom Phase 2
// through examples/source-port, headless: what was chosen on the menus reaches the engine,
// and the files it names are the ones the engine opens, records and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/source_port_session.h"
#include "e2e/x_display.h"

namespace {

using e2e::Args;
using e2e::Contains;
using e2e::FindIgnoringCase;
using e2e::ReadHostFile;
using e2e::SourcePortE2e;
using namespace std::chrono_literals;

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
    Args expected = {engineBinary, "-iwad", "DOOM2.WAD"};
    if (port == "dsda-doom") {
        // Saving in the game's directory under names Warpdeck lists, Doom II's behaviour
        // for the demo, and no -DEVPARM, on which it crashes.
        expected.insert(expected.end(), {"-save", ".", "-assign", "dsda_organized_saves=0", "-deh",
                                         "dsdasave.bex", "-complevel", "2"});
    } else {
        expected.insert(expected.end(), {port == "woof" ? "-save" : "-savedir", ".", "-DEVPARM"});
    }
    expected.insert(expected.end(), {"-WARP", "05", "-RECORD", "DEMO1", "-FAST", "-NOMONSTERS",
                                     "-RESPAWN", "-SKILL", "4"});
    EXPECT_EQ(received, expected);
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
                         ::testing::Values("chocolate-doom", "crispy-doom", "woof", "dsda-doom"),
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
    tree.WriteFile("c/GAMES/DOOM2/" + onDisk, e2e::TinyPwad());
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
    LoadsPwad("tinylongname.wad", "tin~3rab", "TIN~3RAB.WAD");
}

// Created on the options menu from the warp chosen, then read back: the engine is handed
// the file's words, each option once, and starts on its level.
TEST_F(ChocolateE2e, AParameterFileWrittenAndReadOnTheMenusIsReadByTheEngine) {
    Start(LoggingPort());
    WarpTo("7");
    SaveAndReadParameterFile("setup");
    RecordDemo("pardemo");
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "07", "-RECORD", "PARDEMO", "-SKILL", "3"}));
    StopEngine();
    AtExitScreen();
    EXPECT_EQ(tree.ReadFile("c/GAMES/DOOM2/SETUP.PAR"), " -DEVPARM -WARP 07 -SKILL 3\r\n")
        << "created under its DOS name";
    const auto header = ParseDemoHeader(ReadHostFile(FindIgnoringCase(gameDir, "PARDEMO.LMP")));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->map, 7);
}

// A PWAD chosen by its alias and saved in a parameter file: the file keeps the alias, as
// DOS would, and the engine is given the name on disk, which it loads.
TEST_F(ChocolateE2e, APwadChosenByItsAliasAndSavedInAParameterFileIsLoaded) {
    tree.WriteFile("c/GAMES/DOOM2/tinylongname.wad", e2e::TinyPwad());
    Start(LoggingPort());
    Choose(4);
    Answer("/D to search for *.WAD, or ENTER to exit.", "tin~3rab");
    ASSERT_TRUE(session->WaitForText("TIN~3RAB.WAD")) << session->Capture();
    Choose(3);  // Return to main menu.
    AtMainMenu();
    SaveAndReadParameterFile("setup");
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "01", "-FILE", "tinylongname.wad", "-SKILL", "3"}));
    StopEngine();
    AtExitScreen();
    EXPECT_NE(tree.ReadFile("c/GAMES/DOOM2/SETUP.PAR").find("-FILE TIN~3RAB.WAD"),
              std::string::npos);
    const std::string log = EngineLog();
    EXPECT_TRUE(Contains(log, " adding tinylongname.wad")) << log;
    EXPECT_FALSE(Contains(log, "couldn't open")) << log;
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
                              "-PLAYDEMO", "lcdemo", "-SKILL", "3"}));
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
    e2e::OpenWatch watch(gameDir);
    Run();
    EXPECT_EQ(received, (Args{engineBinary, "-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                              "-WARP", "01", "-LOADGAME", "0", "-SKILL", "3"}));
    EXPECT_TRUE(watch.WaitForRead(std::filesystem::path(save).filename().string(), 15s))
        << "the engine did not read " << save;
    StopEngine();
    AtExitScreen();
}

}  // namespace

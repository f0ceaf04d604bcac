// Heretic and Hexen through Warpdeck's menus and examples/source-port on real engines,
// headless, on placeholder IWADs: the warp, the difficulty, the game options and Hexen's
// class are in the header of the demo the engine records (and sound left out shows in
// what it prints), the demo plays back, a PWAD and a parameter file are opened, and a
// savegame the engine writes is listed and loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/minimal_iwad.h"
#include "e2e/source_port_session.h"

namespace {

using e2e::Args;
using e2e::Contains;
using e2e::PortGame;
using e2e::ReadHostFile;
using namespace std::chrono_literals;

// The bits that the engines add to the first player's byte of a demo's header.
constexpr int kInGame = 0x01;
constexpr int kNoMonstersBit = 0x02;
constexpr int kRespawnBit = 0x20;

bool IsDsda(const std::string& engine) {
    return engine.rfind("dsda-", 0) == 0;
}

// What the wrapper puts before Warpdeck's arguments for `engine` and the game in `folder`
// (HEXNDATA for Hexen's savegames).
Args WrapperFront(const std::string& binary, const std::string& engine, const std::string& iwad,
                  const std::string& folder) {
    if (IsDsda(engine)) {
        return {binary, "-iwad",       iwad, "-save", folder, "-assign", "dsda_organized_saves=0",
                "-deh", "dsdasave.bex"};
    }
    return {binary, "-iwad", iwad, "-savedir", folder, "-DEVPARM"};
}

// A demo of `tics` idle tics on the first map, in Heretic's layout (skill, episode, map,
// four players) or Hexen's four-level demo's (each player with a class), with the save
// command for slot 0 at tic `saveAt`, which the engine carries out as it plays.
std::string SaveDemo(PortGame game, int tics, int saveAt) {
    std::string demo = {2, 1, 1, kInGame, 0, 0, 0};
    if (game == PortGame::Hexen) demo = {2, 1, 1, kInGame, 0, 0, 0, 0, 0, 0, 0};
    for (int tic = 0; tic < tics; ++tic) {
        // forward, side, turn, buttons (BT_SPECIAL with BTS_SAVEGAME), look, artifact
        demo += std::string(3, '\0');
        demo += static_cast<char>(tic == saveAt ? 0x82 : 0);
        demo += std::string(2, '\0');
    }
    return demo + '\x80';
}

std::vector<int> HeaderBytes(const std::string& demo, size_t count) {
    std::vector<int> bytes;
    for (size_t i = 0; i < count && i < demo.size(); ++i) {
        bytes.push_back(static_cast<unsigned char>(demo[i]));
    }
    return bytes;
}

class HereticHexenE2e : public e2e::SourcePortE2e {
  protected:
    std::string SaveFolder() const { return game == PortGame::Hexen ? "HEXNDATA" : "."; }
    std::string Iwad() const { return gameName + ".WAD"; }

    // Music and sound effects left out, as the engine's start shows: it sets neither up.
    void ExpectNoSound(const std::string& port) {
        if (IsDsda(port)) return;  // it prints nothing of either
        const std::string log = EngineLog();
        EXPECT_FALSE(Contains(log, "OPL_Init")) << log;
        EXPECT_FALSE(Contains(log, "Precaching all sound effects")) << log;
    }
    void ExpectSound(const std::string& port) {
        if (IsDsda(port)) return;
        const std::string log = EngineLog();
        EXPECT_TRUE(Contains(log, "OPL_Init")) << log;
        EXPECT_TRUE(Contains(log, "Precaching all sound effects")) << log;
    }

    // Records demo `name` with what the menus chose: the engine is handed `args` after
    // the wrapper's own, sets no sound up, and its demo begins with `header`; then plays
    // it back.
    void RecordsAndPlaysBack(const std::string& port, const std::string& name, const Args& args,
                             const std::vector<int>& header) {
        RecordDemo(name);
        Run();
        Args expected = WrapperFront(engineBinary, port, Iwad(), SaveFolder());
        expected.insert(expected.end(), args.begin(), args.end());
        EXPECT_EQ(received, expected);
        StopEngine();
        AtExitScreen();
        ExpectNoSound(port);
        const std::string demo = e2e::FindIgnoringCase(gameDir, name + ".LMP");
        ASSERT_FALSE(demo.empty()) << "no demo in " << gameDir;
        EXPECT_EQ(HeaderBytes(ReadHostFile(demo), header.size()), header);
        PlaysBack(port, name);
    }

    // Plays the demo back from the menu: the engine reads it, plays it to its end and
    // quits by itself.
    void PlaysBack(const std::string& port, const std::string& demo) {
        session.reset();
        Start(LoggingPort());
        PlayDemo(demo);
        e2e::OpenWatch watch(gameDir);
        Run();
        EXPECT_EQ(received.back(), "3") << "-SKILL 3";
        const std::string file = e2e::FindIgnoringCase(gameDir, demo + ".LMP");
        EXPECT_TRUE(watch.WaitForRead(std::filesystem::path(file).filename().string(), 15s));
        AtExitScreen();
        EXPECT_FALSE(e2e::ProcessRunning(engine));
        ExpectSound(port);
    }
};

// Heretic: E1M3, a difficulty by its Heretic name, every game option; the header holds
// skill - 1, episode, map and the first player's byte with -nomonsters and -respawn.
struct HereticCase {
    const char* engine;
    int skill;
    const char* skillName;
};

void PrintTo(const HereticCase& c, std::ostream* out) {
    *out << c.engine;
}

class HereticDemoE2e : public HereticHexenE2e, public ::testing::WithParamInterface<HereticCase> {};

TEST_P(HereticDemoE2e, TheRecordedDemoShowsTheChoicesAndPlaysBack) {
    const HereticCase& c = GetParam();
    Prepare(c.engine, PortGame::Heretic);
    if (IsSkipped()) return;
    SoundEffectsOn();
    Start(LoggingPort());
    WarpTo("13");
    OtherOptions();
    Difficulty(c.skill, c.skillName);
    // No monsters, no music, no sound effects, respawn; then "Return to main menu.".
    session->SendKeys({"Enter", "Down", "Enter", "Down", "Enter", "Down", "Enter"});
    session->SendKeys({"Down", "Down", "Down", "Down", "Enter"});
    AtMainMenu();
    RecordsAndPlaysBack(c.engine, "HDEMO",
                        {"-WARP", "1", "3", "-RECORD", "HDEMO", "-NOMONSTERS", "-NOMUSIC", "-NOSFX",
                         "-RESPAWN", "-SKILL", std::to_string(c.skill)},
                        {c.skill - 1, 1, 3, kInGame | kNoMonstersBit | kRespawnBit, 0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Engines, HereticDemoE2e,
    ::testing::Values(HereticCase{"chocolate-heretic", 4, "Thou art a smite-meister."},
                      HereticCase{"crispy-heretic", 2, "Yellowbellies-r-us."},
                      HereticCase{"dsda-heretic", 5, "Black plague possesses thee."}),
    [](const auto& info) {
        std::string name = info.param.engine;
        std::erase(name, '-');
        return name;
    });

// An IWAD that holds E4M1 has Shadow of the Serpent Riders' episodes: the warp lists the
// fifth, takes E5M9, and the engine records its demo there.
TEST_F(HereticHexenE2e, AnIwadWithE4M1IsWarpedToE5M9) {
    Prepare("chocolate-heretic", PortGame::Heretic);
    if (IsSkipped()) return;
    // In place of the shareware stand-in that the game's directory links to.
    tree.WriteFile("iwads/HERETIC.WAD", e2e::MinimalIwad(e2e::IwadGame::HereticE4E5));
    Start(LoggingPort());
    Choose(2);
    ASSERT_TRUE(session->WaitForText("(1 - 5), or ESCAPE")) << session->Capture();
    ASSERT_TRUE(session->WaitForText("E5M9) Skein of D'Sparil")) << session->Capture();
    session->SendKeys({"Escape"});
    AtMainMenu();
    WarpTo("59");
    RecordDemo("E5DEMO");
    Run();
    Args expected = WrapperFront(engineBinary, "chocolate-heretic", Iwad(), SaveFolder());
    expected.insert(expected.end(), {"-WARP", "5", "9", "-RECORD", "E5DEMO", "-SKILL", "3"});
    EXPECT_EQ(received, expected);
    StopEngine();
    AtExitScreen();
    const std::string demo = e2e::FindIgnoringCase(gameDir, "E5DEMO.LMP");
    ASSERT_FALSE(demo.empty()) << "no demo in " << gameDir << "\n" << EngineLog();
    EXPECT_EQ(HeaderBytes(ReadHostFile(demo), 4), (std::vector<int>{2, 5, 9, kInGame}));
}

// Hexen: level 2, each class, a difficulty by that class's name, no monsters, music or
// sound effects; the header holds skill - 1, episode, map, and the first player's byte
// (with -nomonsters) and class.
struct HexenCase {
    const char* name;
    const char* engine;
    int hexenClass;  // 0 fighter, 1 cleric, 2 mage
    int skill;
    const char* skillName;
};

void PrintTo(const HexenCase& c, std::ostream* out) {
    *out << c.name;
}

class HexenDemoE2e : public HereticHexenE2e, public ::testing::WithParamInterface<HexenCase> {};

TEST_P(HexenDemoE2e, TheRecordedDemoShowsTheChoicesAndPlaysBack) {
    const HexenCase& c = GetParam();
    Prepare(c.engine, PortGame::Hexen);
    if (IsSkipped()) return;
    SoundEffectsOn();
    Start(LoggingPort());
    WarpTo("2");
    OtherOptions();
    Choose(7);  // Select character class.
    ASSERT_TRUE(session->WaitForText("Please select a character class.")) << session->Capture();
    Choose(c.hexenClass + 1);  // marked where the menu stays
    std::vector<std::string> back(static_cast<size_t>(3 - c.hexenClass), "Down");
    back.push_back("Enter");  // Return to options menu.
    session->SendKeys(back);
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Difficulty(c.skill, c.skillName);
    // No monsters, no music, no sound effects; then "Return to main menu.".
    session->SendKeys({"Enter", "Down", "Enter", "Down", "Enter"});
    session->SendKeys({"Down", "Down", "Down", "Down", "Down", "Enter"});
    AtMainMenu();
    RecordsAndPlaysBack(c.engine, "XDEMO",
                        {"-WARP", "02", "-CLASS", std::to_string(c.hexenClass), "-RECORD", "XDEMO",
                         "-NOMONSTERS", "-NOMUSIC", "-NOSFX", "-SKILL", std::to_string(c.skill)},
                        {c.skill - 1, 1, 2, kInGame | kNoMonstersBit, c.hexenClass});
}

INSTANTIATE_TEST_SUITE_P(
    Engines, HexenDemoE2e,
    ::testing::Values(HexenCase{"ChocolateFighter", "chocolate-hexen", 0, 1, "Squire"},
                      HexenCase{"ChocolateCleric", "chocolate-hexen", 1, 3, "Priest"},
                      HexenCase{"ChocolateMage", "chocolate-hexen", 2, 5, "Archimage"},
                      HexenCase{"CrispyCleric", "crispy-hexen", 1, 2, "Acolyte"},
                      HexenCase{"DsdaMage", "dsda-hexen", 2, 4, "Warlock"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EngineCase {
    const char* engine;
    PortGame game;
};

void PrintTo(const EngineCase& c, std::ostream* out) {
    *out << c.engine;
}

std::string EngineCaseName(const ::testing::TestParamInfo<EngineCase>& info) {
    std::string name = info.param.engine;
    std::erase(name, '-');
    return name;
}

class HereticHexenFilesE2e : public HereticHexenE2e,
                             public ::testing::WithParamInterface<EngineCase> {};

// A PWAD chosen on the menus goes into a parameter file written there, with the warp;
// read back, the engine is handed the file's words, each option once, loads the PWAD and
// starts on the level.
TEST_P(HereticHexenFilesE2e, APwadInAParameterFileIsLoaded) {
    const EngineCase& c = GetParam();
    Prepare(c.engine, c.game);
    if (IsSkipped()) return;
    tree.WriteFile("c/GAMES/" + gameName + "/MYWAD.WAD", e2e::TinyPwad());
    Start(LoggingPort());
    Choose(4);
    Answer("/D to search for *.WAD, or ENTER to exit.", "mywad");
    ASSERT_TRUE(session->WaitForText("MYWAD.WAD")) << session->Capture();
    Choose(3);  // Return to main menu.
    AtMainMenu();
    WarpTo(c.game == PortGame::Heretic ? "12" : "3");
    SaveAndReadParameterFile("setup");
    RecordDemo("pardemo");
    Run();
    // The file's -DEVPARM, warp and PWAD; its class and skill give way to the menus'.
    Args expected = WrapperFront(engineBinary, c.engine, Iwad(), SaveFolder());
    if (c.game == PortGame::Heretic) {
        expected.insert(expected.end(), {"-WARP", "1", "2"});
    } else {
        expected.insert(expected.end(), {"-WARP", "03"});
    }
    expected.insert(expected.end(), {"-FILE", "MYWAD.WAD"});
    if (c.game == PortGame::Hexen) expected.insert(expected.end(), {"-CLASS", "0"});
    expected.insert(expected.end(), {"-RECORD", "PARDEMO", "-SKILL", "3"});
    EXPECT_EQ(received, expected);
    StopEngine();
    AtExitScreen();
    EXPECT_TRUE(tree.Exists("c/GAMES/" + gameName + "/SETUP.PAR")) << "created under its DOS name";
    const std::string log = EngineLog();
    EXPECT_TRUE(Contains(log, " adding MYWAD.WAD")) << log;
    const std::string demo = ReadHostFile(e2e::FindIgnoringCase(gameDir, "PARDEMO.LMP"));
    EXPECT_EQ(HeaderBytes(demo, 3), (c.game == PortGame::Heretic ? std::vector<int>{2, 1, 2}
                                                                 : std::vector<int>{2, 1, 3}));
}

INSTANTIATE_TEST_SUITE_P(Engines, HereticHexenFilesE2e,
                         ::testing::Values(EngineCase{"chocolate-heretic", PortGame::Heretic},
                                           EngineCase{"chocolate-hexen", PortGame::Hexen}),
                         EngineCaseName);

class ParameterFileOptionsE2e : public HereticHexenE2e,
                                public ::testing::WithParamInterface<EngineCase> {};

// A parameter file of the user's that holds a recording, a skill and a class of its own,
// read with other choices on the menus: each engine is given the menus' (the file's copies
// left out, where the engines disagree on which copy counts), records the demo the menus
// name, and the run ends well by that demo.
TEST_P(ParameterFileOptionsE2e, TheMenusChoicesStandForTheFilesCopies) {
    const EngineCase& c = GetParam();
    Prepare(c.engine, c.game);
    if (IsSkipped()) return;
    tree.WriteFile("c/GAMES/HEXEN/MINE.PAR",
                   " -DEVPARM -WARP 02 -CLASS 1 -SKILL 5 -RECORD PF1\r\n");
    Start(LoggingPort());
    OtherOptions();
    Choose(7);  // Select character class.
    ASSERT_TRUE(session->WaitForText("Please select a character class.")) << session->Capture();
    Choose(3);                             // Mage., marked where the menu stays
    session->SendKeys({"Down", "Enter"});  // Return to options menu.
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Difficulty(2, "Enchanter");
    Choose(5);  // Read a command line parameter file.
    Answer("to load (/D to search for *.PAR", "mine");
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    BackToMainMenu();
    ASSERT_TRUE(session->WaitForText("Reading MINE.PAR")) << session->Capture();
    RecordDemo("pf2");
    Run();
    // The file's -DEVPARM stands where the wrapper's would.
    Args expected = WrapperFront(engineBinary, c.engine, Iwad(), SaveFolder());
    expected.insert(expected.end(),
                    {"-WARP", "02", "-CLASS", "2", "-RECORD", "PF2", "-SKILL", "2"});
    EXPECT_EQ(received, expected);
    StopEngine();
    AtExitScreen();
    const std::string demo = e2e::FindIgnoringCase(gameDir, "PF2.LMP");
    ASSERT_FALSE(demo.empty()) << "no demo in " << gameDir;
    EXPECT_EQ(HeaderBytes(ReadHostFile(demo), 5), (std::vector<int>{1, 1, 2, kInGame, 2}));
    EXPECT_TRUE(e2e::FindIgnoringCase(gameDir, "PF1.LMP").empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ParameterFileOptionsE2e,
                         ::testing::Values(EngineCase{"chocolate-hexen", PortGame::Hexen},
                                           EngineCase{"crispy-hexen", PortGame::Hexen},
                                           EngineCase{"dsda-hexen", PortGame::Hexen}),
                         EngineCaseName);

class HereticHexenSavegameE2e : public HereticHexenE2e,
                                public ::testing::WithParamInterface<EngineCase> {};

// The engine saves into the game's directory (Hexen's HEXNDATA) as it plays a demo whose
// tic holds the save command, Warpdeck lists that savegame by its description, and the
// engine told to load it reads it from there.
TEST_P(HereticHexenSavegameE2e, ASavegameTheEngineWroteIsListedAndLoaded) {
    const EngineCase& c = GetParam();
    Prepare(c.engine, c.game);
    if (IsSkipped()) return;
    tree.WriteFile("c/GAMES/" + gameName + "/SAVEDEMO.LMP", SaveDemo(c.game, 20, 10));
    Start(c.engine);
    PlayDemo("savedemo");
    Run();
    AtExitScreen();
    const bool hexen = c.game == PortGame::Hexen;
    const std::string folder = hexen ? gameDir + "/HEXNDATA" : gameDir;
    const std::string save = e2e::FindIgnoringCase(folder, hexen ? "HEX0.HXS" : "HTICSAV0.HSG");
    ASSERT_FALSE(save.empty()) << "no savegame in " << folder;
    const std::string saved = ReadHostFile(save);
    EXPECT_EQ(saved.substr(0, 10), std::string("SAVE GAME\0", 10));
    EXPECT_TRUE(Contains(saved.substr(0, 64), hexen ? "HXS Ver" : "version")) << saved;
    session.reset();

    Start(c.engine);
    Choose(7);  // Load a savegame.
    ASSERT_TRUE(session->WaitForText("1)SAVE GAME")) << session->Capture();
    session->SendText("1");
    ASSERT_TRUE(session->WaitForText("oading game # 0")) << session->Capture();
    e2e::OpenWatch watch(folder);
    Run();
    Args expected = WrapperFront(engineBinary, c.engine, Iwad(), SaveFolder());
    expected.insert(expected.end(), {"-WARP"});
    if (hexen) {
        expected.insert(expected.end(), {"01", "-CLASS", "0"});
    } else {
        expected.insert(expected.end(), {"1", "1"});
    }
    expected.insert(expected.end(), {"-LOADGAME", "0", "-SKILL", "3"});
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(watch.WaitForRead(std::filesystem::path(save).filename().string(), 15s))
        << "the engine did not read " << save;
    StopEngine();
    AtExitScreen();
}

INSTANTIATE_TEST_SUITE_P(Engines, HereticHexenSavegameE2e,
                         ::testing::Values(EngineCase{"chocolate-heretic", PortGame::Heretic},
                                           EngineCase{"crispy-heretic", PortGame::Heretic},
                                           EngineCase{"chocolate-hexen", PortGame::Hexen},
                                           EngineCase{"crispy-hexen", PortGame::Hexen}),
                         EngineCaseName);

}  // namespace

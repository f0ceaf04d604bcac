// What a game run through the source-port wrapper plays with, chosen on the screen: its
// IWADs in its directory and the engines that can play them, from the wrapper itself
// (a copy in the game's directory that finds only the test's stand-in engines), through
// game selection to the main menu's status panel, the two choice menus, the command line
// the engine gets and the files it keeps.
#include "menus/play_with_menus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/play_choices.h"
#include "core/played_wads.h"
#include "core/records.h"
#include "harness/program.h"
#include "harness/under_test.h"

namespace {

using harness::Script;
using harness::Text;
using Args = std::vector<std::string>;

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// WARPDECK_PORT for the length of a test.
class PortVariable {
  public:
    explicit PortVariable(const std::string& port) { setenv("WARPDECK_PORT", port.c_str(), 1); }
    ~PortVariable() { unsetenv("WARPDECK_PORT"); }
};

class PlayWithTest : public harness::ProgramTest {
  protected:
    PlayWithTest() : bin(tree.MakeDir("bin")) { unsetenv("WARPDECK_PORT"); }

    // `kind` installed in C:\GAMES\<NAME>, its program the wrapper (looking for engines in
    // the test's bin only), with these IWAD files and stand-in engines.
    void Prepare(GameKind kind, const Args& iwads, const Args& engines) {
        exe = std::string(Traits(kind).exeName);
        UseOneGame(kind, "C:\\GAMES\\" + exe);
        gameDir = HostPath("C:\\GAMES\\" + exe);
        std::string wrapper = ReadHostFile(harness::SourcePortWrapper());
        const std::string line = "search_path=$PATH:/usr/local/games:/usr/games";
        const size_t at = wrapper.find(line);
        ASSERT_NE(at, std::string::npos) << "the wrapper no longer names its search path so";
        wrapper.replace(at, line.size(), "search_path=" + bin);
        const std::string program = tree.WriteFile("c/GAMES/" + exe + "/" + exe, wrapper);
        chmod(program.c_str(), 0755);
        for (const std::string& iwad : iwads) tree.WriteFile("c/GAMES/" + exe + "/" + iwad, "IWAD");
        for (const std::string& engine : engines) harness::MakeStandInGame(bin, engine, records);
    }
    // From game selection, which finds what the game plays with, on to the main menu.
    harness::RunOutcome Menu(const Script& script = {}) {
        return RunFrom(ScreenId::GameSelection, script);
    }
    std::string GameFile(const std::string& name) const {
        return ReadHostFile(gameDir + "/" + name);
    }
    static bool OnMainMenu() { return Text(7, 4, 24) == "Please choose an option."; }
    // A panel row that shows nothing: the background runs on from column 37.
    static bool Blank(int row) { return harness::SpanIs(row, 37, 80, 178, 7, 0); }

    std::string bin;
    std::string exe;
    std::string gameDir;
};

// A game with one IWAD and one engine, and a DOS game beside its IWADs, play as ever: no
// line on the panel, no -IWAD.
TEST_F(PlayWithTest, OneIwadAndOneEngineShowNothingMore) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD"}, {"chocolate-doom"});
    Menu(Script().Enter());
    EXPECT_TRUE(PlayWith.viaSourcePort);
    EXPECT_EQ(Game("chocolate-doom").args, (Args{"-iwad", "DOOM2.WAD", "-savedir", ".", "-DEVPARM",
                                                 "-WARP", "01", "-SKILL", "3"}));

    Prepare(GameKind::DoomII, {"DOOM2.WAD"}, {"chocolate-doom"});
    Menu();
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_TRUE(Blank(19) && Blank(20) && Blank(22) && Blank(23)) << harness::Dump();

    // A program of the game's name that is not the wrapper is never asked anything.
    UseOneGame(GameKind::Heretic, "C:\\GAMES\\HERETIC");
    tree.WriteFile("c/GAMES/HERETIC/HERETIC.WAD", "IWAD");
    tree.WriteFile("c/GAMES/HERETIC/HERETIC1.WAD", "IWAD");
    Menu();
    EXPECT_FALSE(PlayWith.viaSourcePort);
    EXPECT_TRUE(Blank(19) && Blank(22)) << harness::Dump();
    EXPECT_FALSE(Game("HERETIC").ran);
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, " -DEVPARM -WARP 1 1 -SKILL 3");
}

// With several IWADs the one in force shows on the panel; I (or a click) chooses another,
// which the engine gets with its savegames and demos in its folder, which a parameter
// file holds, and which the game keeps on its next start.
TEST_F(PlayWithTest, TheIwadIsChosenOnTheScreenAndKeptForTheGame) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD", "TNT.WAD", "PLUTONIA.WAD"}, {"chocolate-doom"});
    Menu();
    EXPECT_EQ(Text(19, 37, 13), "IWAD: Doom II");
    EXPECT_EQ(harness::Fg(19, 37), 15);
    EXPECT_EQ(harness::Bg(19, 37), 7);
    EXPECT_EQ(harness::Fg(19, 38), 0);
    EXPECT_TRUE(harness::SpanIs(20, 39, 51, 176, 7, 0));
    EXPECT_TRUE(Blank(22)) << "one engine";

    Menu(Script().Key("i"));
    EXPECT_EQ(Text(7, 4, 23), "Please select the IWAD.");
    EXPECT_EQ(IwadMenuItems(),
              (Args{"Doom II.                    ", "TNT: Evilution.             ",
                    "The Plutonia Experiment.    ", "Return to main menu.        "}));
    for (int row = 10; row <= 13; ++row) {
        EXPECT_EQ(Text(row, 4, 28), IwadMenuItems()[static_cast<size_t>(row - 10)]);
    }
    EXPECT_EQ(harness::Ch(10, 2), 251) << harness::Dump();  // the mark of the one in force

    Menu(Script().Key("I").Down().Enter());
    EXPECT_EQ(harness::Ch(11, 2), 251);
    EXPECT_NE(harness::Ch(10, 2), 251);
    EXPECT_EQ(GameFile("PLAYWITH.TXT"), "IWAD TNT.WAD\r\n");

    // Kept: the next start plays it; a click on the line chooses again.
    Menu(Script().Enter());
    EXPECT_EQ(Game("chocolate-doom").args, (Args{"-savedir", "TNT", "-DEVPARM", "-WARP", "01",
                                                 "-IWAD", "TNT.WAD", "-SKILL", "3"}));
    EXPECT_TRUE(std::filesystem::is_directory(gameDir + "/TNT"));
    Menu(Script().ClickCell(19, 40).Down().Down().Enter().Esc());
    EXPECT_TRUE(OnMainMenu());
    EXPECT_EQ(Text(19, 37, 29), "IWAD: The Plutonia Experiment");
    // The warp menus name the levels of the IWAD chosen.
    ASSERT_FALSE(WadsPlayed().empty());
    EXPECT_EQ(WadsPlayed()[0].dosPath, "C:\\GAMES\\DOOM2\\PLUTONIA.WAD");

    // A parameter file written from the menus names it; one read still plays it.
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, " -DEVPARM -WARP 01 -IWAD PLUTONIA.WAD -SKILL 3");
    LaunchSettings.parameterFile = "MINE.PAR";
    LaunchSettings.useParameterFile = 1;
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, " @MINE.PAR -IWAD PLUTONIA.WAD -SKILL 3");
}

// The savegames and demos listed are those of the IWAD in force, in its folder; choosing
// another IWAD drops the warp, savegame and demo chosen for the old one.
TEST_F(PlayWithTest, SavegamesAndDemosOfOneIwadNeverMeetAnothers) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD", "FREEDOM2.WAD"}, {"chocolate-doom"});
    std::string save = "DOOM II GAME";
    save.resize(24, '\0');
    tree.WriteFile("c/GAMES/DOOM2/DOOMSAV0.DSG", save + "version 109");
    std::string freedoom = "FREEDOOM GAME";
    freedoom.resize(24, '\0');
    tree.WriteFile("c/GAMES/DOOM2/FREEDOM2/DOOMSAV1.DSG", freedoom + "version 109");
    tree.WriteFile("c/GAMES/DOOM2/FREEDOM2/RUN.LMP", "demo");

    Menu(Script().Down().Down().Down().Down().Down().Down().Enter());
    EXPECT_EQ(Text(10, 4, 15), "1)DOOM II GAME ") << harness::Dump();
    EXPECT_NE(Text(11, 4, 2), "2)") << "one savegame only";

    const auto toFreedoom = Script().Key("I").Down().Enter().Esc();
    Menu(Script().Then(toFreedoom).Down().Down().Down().Down().Down().Down().Enter());
    EXPECT_EQ(Text(10, 4, 16), "1)FREEDOOM GAME ") << harness::Dump();
    EXPECT_NE(Text(11, 4, 2), "2)");
    // Its demo is found in its folder; the game directory's is not its.
    Menu(Script().Then(toFreedoom).Down().Down().Down().Down().Down().Enter().Line("RUN"));
    EXPECT_EQ(LaunchSettings.demoToPlay, "RUN");
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, " -DEVPARM -IWAD FREEDOM2.WAD -PLAYDEMO RUN -SKILL 3");

    // Back to Doom II: what was chosen for Freedoom goes.
    LaunchSettings.warpLevel = "07";
    LaunchSettings.saveSlot = 1;
    ChooseIwad(0);
    EXPECT_EQ(ChosenIwad()->link, "DOOM2.WAD");
    EXPECT_EQ(LaunchSettings.demoToPlay, "");
    EXPECT_EQ(LaunchSettings.saveSlot, kNoSaveSlot);
    EXPECT_EQ(LaunchSettings.warpLevel, "01");
}

// Hexen's expansion is a choice of its own, played over the game's IWAD.
TEST_F(PlayWithTest, HexensExpansionIsChosenLikeAnIwad) {
    Prepare(GameKind::Hexen, {"HEXEN.WAD", "HEXDD.WAD"}, {"chocolate-hexen"});
    Menu(Script().Key("I").Down().Enter().Esc().Enter());
    EXPECT_EQ(IwadMenuItems()[1], "Hexen: Deathkings.          ");
    const std::vector<PlayedWad> played = WadsPlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].dosPath, "C:\\GAMES\\HEXEN\\HEXEN.WAD");
    EXPECT_EQ(played[1].dosPath, "C:\\GAMES\\HEXEN\\HEXDD.WAD");
    EXPECT_TRUE(played[1].iwad) << "the expansion's names are not a PWAD's";
    EXPECT_EQ(Game("chocolate-hexen").args,
              (Args{"-savedir", "HEXDD/HEXNDATA", "-DEVPARM", "-WARP", "01", "-IWAD", "HEXEN.WAD",
                    "-CLASS", "0", "-SKILL", "3", "-file", "HEXDD.WAD"}));

    // Without the game's own IWAD there is no expansion to play.
    Prepare(GameKind::Hexen, {"HEXDD.WAD"}, {"chocolate-hexen"});
    std::filesystem::remove(gameDir + "/HEXEN.WAD");
    Menu();
    EXPECT_TRUE(PlayWith.iwads.empty());
    EXPECT_TRUE(Blank(19));
}

// With several engines installed the one that runs shows on the panel; S (or a click)
// chooses another, kept for the game, and that one runs it; WARPDECK_PORT wins, and the
// panel and the menu say so.
TEST_F(PlayWithTest, TheEngineIsChosenOnTheScreenUnlessWarpdeckPortNamesOne) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD"}, {"chocolate-doom", "crispy-doom", "woof"});
    Menu();
    EXPECT_EQ(Text(22, 37, 27), "Source port: chocolate-doom");
    EXPECT_EQ(harness::Fg(22, 37), 15);
    EXPECT_TRUE(harness::SpanIs(23, 39, 65, 176, 7, 0));
    EXPECT_TRUE(Blank(19)) << "one IWAD";

    Menu(Script().ClickCell(22, 50));
    EXPECT_EQ(Text(7, 4, 30), "Please select the source port.");
    EXPECT_EQ(EngineMenuItems(),
              (Args{"chocolate-doom              ", "crispy-doom                 ",
                    "woof                        ", "Return to main menu.        "}));
    EXPECT_EQ(harness::Ch(10, 2), 251);
    Menu(Script().Key("s").Down().Down().Enter().Esc());
    EXPECT_EQ(GameFile("PLAYWITH.TXT"), "ENGINE woof\r\n");
    EXPECT_EQ(Text(22, 37, 17), "Source port: woof");
    // A savegame chosen from one engine's files is not the other's.
    LaunchSettings.saveSlot = 2;
    ChooseEngine(1);
    EXPECT_EQ(LaunchSettings.saveSlot, kNoSaveSlot);
    ChooseEngine(2);

    Menu(Script().Enter());
    EXPECT_EQ(Game("woof").args,
              (Args{"-iwad", "DOOM2.WAD", "-save", ".", "-DEVPARM", "-WARP", "01", "-SKILL", "3"}));
    EXPECT_FALSE(Game("chocolate-doom").ran);

    const PortVariable port("crispy-doom");
    Menu();
    EXPECT_EQ(Text(22, 37, 33), "Set by WARPDECK_PORT: crispy-doom");
    // Another engine chosen while the variable's still runs: its savegame stands.
    LaunchSettings.saveSlot = 2;
    ChooseEngine(0);
    EXPECT_EQ(LaunchSettings.saveSlot, 2);
    LaunchSettings.saveSlot = kNoSaveSlot;
    Menu(Script().Key("S"));
    EXPECT_EQ(Text(17, 4, 66),
              " WARPDECK_PORT is set: it runs the game, whatever is chosen here. ");
    EXPECT_EQ(harness::Ch(11, 2), 251);
    // The choice is kept for when the variable is unset; the variable's engine runs.
    Menu(Script().Key("S").Enter().Esc().Enter());
    EXPECT_EQ(GameFile("PLAYWITH.TXT"), "ENGINE chocolate-doom\r\n");
    EXPECT_EQ(Game("crispy-doom").args.at(0), "-iwad");
    EXPECT_FALSE(Game("chocolate-doom").ran);
}

// No engine that can play the game: the line says none, and S gives the wrapper's reason,
// before any game is run.
TEST_F(PlayWithTest, NoEngineToPlayTheGameIsSaidOnThePanel) {
    const struct {
        const char* port;
        Args engines;
        const char* reason;
    } cases[] = {
        {nullptr, {}, " no source port for Doom II is installed: install "},
        {"nosuchport",
         {"chocolate-doom"},
         " WARPDECK_PORT names nosuchport, which is not installed. "},
    };
    // Before any stand-in engine is made in the test's bin, a reason longer than the screen is
    // broken at a blank, its shadow beside and below.
    Prepare(GameKind::DoomII, {"DOOM2.WAD"}, {});
    Menu(Script().Key("S"));
    EXPECT_EQ(Text(17, 4, 66),
              " no source port for Doom II is installed: install chocolate-doom, ");
    EXPECT_EQ(Text(18, 4, 5), " cris");
    EXPECT_TRUE(harness::SpanIs(18, 70, 71, 176, 7, 0)) << harness::Dump();
    EXPECT_TRUE(harness::SpanIs(19, 6, 71, 176, 7, 0));
    for (const auto& c : cases) {
        std::optional<PortVariable> port;
        if (c.port != nullptr) port.emplace(c.port);
        Prepare(GameKind::DoomII, {"DOOM2.WAD"}, c.engines);
        Menu();
        EXPECT_EQ(Text(22, 37, 17), "Source port: none") << harness::Dump();
        Menu(Script().Key("S"));
        EXPECT_EQ(Text(7, 4, 30), "Please select the source port.");
        const std::string reason = c.reason;
        EXPECT_EQ(Text(17, 4, static_cast<int>(reason.size())), reason) << harness::Dump();
    }
}

// A choice kept for the game that cannot be had now (its IWAD gone, its engine not there)
// shows its line, and its menu says so, until something is chosen anew; a line naming
// nothing of the game's is no choice and says nothing.
TEST_F(PlayWithTest, AKeptChoiceThatCannotBeHadNowIsSaid) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD"}, {"chocolate-doom"});
    tree.WriteFile("c/GAMES/DOOM2/PLAYWITH.TXT", "IWAD TNT.WAD\r\nENGINE crispy-doom\r\n");
    Menu();
    EXPECT_EQ(Text(19, 37, 13), "IWAD: Doom II") << harness::Dump();
    EXPECT_EQ(Text(22, 37, 27), "Source port: chocolate-doom");
    Menu(Script().Key("I"));
    EXPECT_EQ(Text(17, 4, 47), " TNT.WAD, chosen before, cannot be played now. ")
        << harness::Dump();
    Menu(Script().Key("S"));
    EXPECT_EQ(Text(17, 4, 54), " crispy-doom, chosen before, cannot run the game now. ")
        << harness::Dump();

    // Chosen anew, the note goes at once.
    Menu(Script().Key("I").Enter());
    EXPECT_TRUE(harness::SpanIs(17, 1, 80, 178, 7, 0) && harness::SpanIs(18, 1, 80, 178, 7, 0))
        << harness::Dump();
    // The IWAD's line goes with it; the engine's is still to choose.
    Menu(Script().Key("S").Enter().Esc());
    EXPECT_EQ(GameFile("PLAYWITH.TXT"), "IWAD DOOM2.WAD\r\nENGINE chocolate-doom\r\n");
    Menu();
    EXPECT_TRUE(Blank(19) && Blank(22)) << harness::Dump();

    tree.WriteFile("c/GAMES/DOOM2/PLAYWITH.TXT", "IWAD ../../etc/passwd\r\nENGINE ../bin/sh\r\n");
    Menu();
    EXPECT_TRUE(Blank(19) && Blank(22)) << harness::Dump();
}

// A PLAYWITH.TXT that cannot be written ends no run: the menu says the choice is not
// kept, and the IWAD chosen plays for the rest of the run.
TEST_F(PlayWithTest, APlayWithFileThatCannotBeWrittenLeavesTheChoiceUnkept) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD", "TNT.WAD"}, {"chocolate-doom"});
    ASSERT_EQ(mkfifo((gameDir + "/PLAYWITH.TXT").c_str(), 0644), 0);
    Menu(Script().Key("I").Down().Enter());
    const std::string said = " PLAYWITH.TXT could not be written (";
    EXPECT_EQ(Text(17, 4, static_cast<int>(said.size())), said) << harness::Dump();
    EXPECT_EQ(harness::Ch(11, 2), 251) << "TNT.WAD in force";
    Menu(Script().Key("I").Down().Enter().Esc().Enter());
    EXPECT_EQ(Game("chocolate-doom").args.at(1), "TNT");
}

// A PLAYWITH.TXT that is a link is written through only when it leads to another
// PLAYWITH.TXT; a link to a user's file, or to nothing, is replaced by the file, and what
// it led to is left as it was.
TEST_F(PlayWithTest, APlayWithFileThatIsALinkIsWrittenThroughOnlyToAnother) {
    const std::string notes = tree.WriteFile("notes.txt", "my precious notes\n");
    const std::string shared = tree.WriteFile("other/PLAYWITH.TXT", "ENGINE woof\r\n");
    const std::string nowhere = tree.Host("nowhere/made");
    tree.MakeDir("nowhere");
    const struct {
        std::string target;
        bool throughLink;
        std::string targetAfter;  // empty: not there
    } cases[] = {
        {notes, false, "my precious notes\n"},
        {nowhere, false, ""},
        {shared, true, "IWAD TNT.WAD\r\nENGINE woof\r\n"},
    };
    for (const auto& c : cases) {
        Prepare(GameKind::DoomII, {"DOOM2.WAD", "TNT.WAD"}, {"chocolate-doom"});
        const std::string name = gameDir + "/PLAYWITH.TXT";
        std::filesystem::remove(name);
        std::filesystem::create_symlink(c.target, name);
        Menu(Script().Key("I").Down().Enter());
        EXPECT_EQ(std::filesystem::is_symlink(name), c.throughLink) << c.target;
        EXPECT_EQ(std::filesystem::exists(c.target) ? ReadHostFile(c.target) : "", c.targetAfter)
            << c.target;
        if (!c.throughLink) {
            EXPECT_EQ(GameFile("PLAYWITH.TXT"), "IWAD TNT.WAD\r\n");
        }
    }
}

}  // namespace

// The engine the savegame list reads is the one the wrapper runs for the IWAD and engine
// chosen: its slots and names in that IWAD's folder, DSDA-Doom's note, and WARPDECK_PORT's
// engine over the choice.
TEST_F(PlayWithTest, TheSavegameListIsTheEngineChosensInTheIwadsFolder) {
    Prepare(GameKind::DoomII, {"DOOM2.WAD", "TNT.WAD"},
            {"chocolate-doom", "crispy-doom", "woof", "dsda-doom"});
    auto save = [&](const std::string& file, std::string description) {
        description.resize(24, '\0');
        tree.WriteFile("c/GAMES/DOOM2/" + file, description + "version 109");
    };
    save("DOOMSAV3.DSG", "DOOM II GAME");
    save("TNT/DOOMSAV77.DSG", "TNT LAST");
    save("TNT/WOOFSAV0.DSG", "TNT WOOF");
    const auto list = Script().Down().Down().Down().Down().Down().Down().Enter();
    const auto engine = [](int downs) {
        Script keys = Script().Key("S");
        for (int k = 0; k < downs; ++k) keys.Down();
        return keys.Enter().Esc();
    };

    Menu(Script().Key("I").Down().Enter().Esc().Then(engine(1)).Then(list).Key("1"));
    EXPECT_EQ(ActiveGame.engine.name, "crispy-doom");
    EXPECT_EQ(LaunchSettings.saveSlot, 77) << "Crispy's last slot, in TNT's folder";
    Menu(list);
    EXPECT_EQ(Text(10, 4, 10), "1)TNT LAST") << harness::Dump();
    EXPECT_NE(Text(11, 4, 2), "2)");

    Menu(Script().Then(engine(2)).Then(list));
    EXPECT_EQ(Text(10, 4, 10), "1)TNT WOOF") << harness::Dump();
    EXPECT_NE(Text(11, 4, 2), "2)");
    Menu(Script().Then(engine(3)).Then(list));
    EXPECT_EQ(Text(10, 4, 65), " dsda-doom cannot be told which savegame to load when it starts. ")
        << harness::Dump();

    // Chosen Crispy Doom, WARPDECK_PORT's Woof runs: Woof's savegames are listed.
    Menu(Script().Then(engine(1)));
    const PortVariable port("woof");
    Menu(list);
    EXPECT_EQ(ActiveGame.engine.name, "woof");
    EXPECT_EQ(Text(10, 4, 10), "1)TNT WOOF") << harness::Dump();
}

// Running a stand-in game from the main menu, and the exit screen after it.
#include "app/launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/records.h"
#include "harness/program.h"
#include "harness/under_test.h"

namespace {

using harness::Script;

class Launch : public harness::ProgramTest {
  protected:
    // The main menu of one installed game in `dosDirectory`, with the choices `choose` makes,
    // then this script.
    harness::RunOutcome FromMainMenu(GameKind kind, const std::string& dosDirectory,
                                     const std::function<void()>& choose, const Script& script) {
        InstallGame(dosDirectory, std::string(Traits(kind).exeName));
        CreateRecords();
        std::string directory = dosDirectory.substr(3);
        if (!directory.empty()) directory += "\\";
        GameConfig.installed[Index(kind)] = 1;
        GameConfig.drive[Index(kind)] = "C";
        GameConfig.directory[Index(kind)] = directory;
        ResetLaunchSettings();
        ChooseActiveGame(kind);
        choose();
        return RunFrom(ScreenId::MainMenu, script);
    }

    // The rows of the farewell box: the yellow-on-red cells in column 40.
    std::pair<int, int> BoxRows() {
        int first = 0, last = 0;
        for (int r = 1; r <= 25; ++r) {
            if (harness::Bg(r, 40) == 4) {
                if (first == 0) first = r;
                last = r;
            }
        }
        return {first, last};
    }
};

TEST_F(Launch, TheGameGetsExactlyTheBuiltArgumentsInItsDirectory) {
    const auto outcome = FromMainMenu(
        GameKind::DoomII, "C:\\GAMES\\DOOM2",
        [] {
            PwadList[1] = "A.WAD";
            PwadList[2] = "B.WAD";
            LaunchSettings.warpLevel = "07";
        },
        Script().Enter());
    EXPECT_FALSE(outcome.ended) << outcome.message;  // waiting on the exit screen
    const auto game = Game("DOOM2");
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "07", "-FILE", "A.WAD",
                                                   "B.WAD", "-SKILL", "3"}));
    EXPECT_EQ(game.stdinText, "ECHO is off.\r\n");
    EXPECT_EQ(game.cwd, HostPath("C:\\GAMES\\DOOM2"));
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
    EXPECT_FALSE(StartFileExists("PARMS.BAT"));
    EXPECT_EQ(LaunchSettings.gameWasRun, 1);
}

// The source port wrapper of the examples, as DOOM2 in the game's directory, with a
// stand-in engine on PATH: every argument arrives unchanged after the IWAD (found in
// whatever case) and the save directory, and the engine runs in the game's directory.
TEST_F(Launch, TheExampleWrapperHandsEveryArgumentToTheEngine) {
    const std::string bin = tree.MakeDir("bin");
    harness::MakeStandInGame(bin, "chocolate-doom", records);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    FromMainMenu(
        GameKind::DoomII, "C:\\GAMES\\DOOM2",
        [&] {
            const std::string wrapper = HostPath("C:\\GAMES\\DOOM2\\DOOM2");
            std::filesystem::copy_file(harness::SourcePortWrapper(), wrapper,
                                       std::filesystem::copy_options::overwrite_existing);
            tree.WriteFile("c/GAMES/DOOM2/doom2.wad", "IWAD");
            PwadList[1] = "A.WAD";
            PwadList[2] = "B.WAD";
            LaunchSettings.warpLevel = "07";
        },
        Script().Enter());
    setenv("PATH", savedPath.c_str(), 1);
    const auto engine = Game("chocolate-doom");
    ASSERT_TRUE(engine.ran) << harness::Dump();
    EXPECT_EQ(engine.args,
              (std::vector<std::string>{"-iwad", "doom2.wad", "-savedir", ".", "-DEVPARM", "-WARP",
                                        "07", "-FILE", "A.WAD", "B.WAD", "-SKILL", "3"}));
    EXPECT_EQ(engine.cwd, HostPath("C:\\GAMES\\DOOM2"));
    EXPECT_EQ(engine.stdinText, "ECHO is off.\r\n");
}

TEST_F(Launch, WithoutThePrefixTheGameKeepsItsOwnInput) {
    FromMainMenu(
        GameKind::Heretic, "C:\\HTIC", [] { PwadList[1] = "A.WAD"; }, Script().Enter());
    const auto game = Game("HERETIC");
    ASSERT_TRUE(game.ran);
    EXPECT_EQ(game.stdinText, "");  // the headless host gives no terminal: nothing to read
    EXPECT_EQ(game.args.front(), "-DEVPARM");
}

TEST_F(Launch, AGameInTheRootOfItsDrive) {
    FromMainMenu(
        GameKind::Doom, "C:\\", [] {}, Script().Click(248, 72));
    const auto game = Game("DOOM");
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.cwd, driveC);
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "1", "1", "-SKILL", "3"}));
    EXPECT_FALSE(tree.Exists("c/PARMS.BAT"));
}

TEST_F(Launch, ClicksBesideTheRunItemDoNothing) {
    FromMainMenu(
        GameKind::Doom, "C:\\GAMES\\DOOM", [] {}, Script().Click(256, 72).Click(16, 72));
    EXPECT_FALSE(Game("DOOM").ran);
    EXPECT_EQ(harness::Text(7, 4, 24), "Please choose an option.");
}

TEST_F(Launch, TheExitBoxStandsWhereEachCaseLeavesIt) {
    const struct {
        const char* name;
        GameKind kind;
        bool run;  // run the game, or leave through the exit item
        std::function<void()> choose;
        int first, last;
    } cases[] = {
        {"leaving without a game", GameKind::DoomII, false, [] {}, 2, 8},
        {"after Doom", GameKind::Doom, true, [] {}, 15, 21},
        {"after Doom II", GameKind::DoomII, true, [] {}, 16, 22},
        {"after Hexen", GameKind::Hexen, true, [] {}, 2, 8},
        {"after Heretic", GameKind::Heretic, true, [] {}, 10, 17},
        {"after recording with Doom II", GameKind::DoomII, true,
         [] { LaunchSettings.demoToRecord = "DEMO1"; }, 2, 8},
        {"after recording with Heretic", GameKind::Heretic, true,
         [] { LaunchSettings.demoToRecord = "DEMO1"; }, 10, 17},
    };
    for (const auto& c : cases) {
        Script script;
        if (c.run) {
            script.Enter();
        } else {
            script.Key(harness::key::kEnd).Click(30, 144);
        }
        const char* dirs[] = {"C:\\DOOM", "C:\\DOOM2", "C:\\HERETIC", "C:\\HEXEN"};
        FromMainMenu(c.kind, dirs[Index(c.kind)], c.choose, script);
        EXPECT_EQ(BoxRows(), std::make_pair(c.first, c.last)) << c.name << "\n" << harness::Dump();
    }
}

TEST_F(Launch, TheFirstLayoutKeepsWhatTheGamePrintedAboveTheBox) {
    FromMainMenu(
        GameKind::Doom, "C:\\DOOM", [] {}, Script().Enter());
    // The stand-in printed "DOOM ran" on row 1; eight empty lines moved it up and off, and
    // the 82 blanks cleared row 1 and the start of row 2.
    EXPECT_TRUE(harness::SpanIs(1, 1, 80, ' ', 7, 0));
    EXPECT_EQ(harness::Text(15, 8, 66).size(), 66u);
    EXPECT_EQ(harness::Text(21, 30, 44), " Please, PLEASE PLEASE distribute Warpdeck! ");
    EXPECT_EQ(harness::Fg(21, 30), 14);
    EXPECT_EQ(harness::Bg(21, 73), 4);
    EXPECT_EQ(harness::Bg(21, 74), 0);
    EXPECT_EQ(harness::Bg(15, 7), 0);
}

TEST_F(Launch, TheClosingLineBlinksUntilAKeyEndsTheProgram) {
    auto outcome = FromMainMenu(
        GameKind::Heretic, "C:\\HTIC", [] {}, Script().Enter().Tick());
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(harness::Text(17, 30, 46), " Please, PLEASE PLEASE distribute Warpdeck!   ");
    EXPECT_EQ(harness::Fg(17, 30), 11);  // the second half of the blink
    EXPECT_EQ(harness::Bg(17, 75), 4);

    outcome = FromMainMenu(
        GameKind::Heretic, "C:\\HTIC", [] {},
        Script().Enter().Tick().Tick().Key(harness::key::kF1));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(platform::Screen().attr, platform::MakeAttr(7, 0));
    EXPECT_EQ(platform::ScriptEventsLeft(), 0u);
}

// A game that fails keeps what it printed on the screen, with how it ended on the line
// below, and the run ends with status 3 and the same on standard error.
TEST_F(Launch, AFailedGameIsShownFailing) {
    const struct {
        const char* name;
        const char* body;  // the game's script, or "" for no game at all
        const char* bottom;
        const char* lastLine;
    } cases[] = {
        {"exit status",
         "#!/bin/sh\ni=1\nwhile [ $i -le 40 ]; do echo \"start-up line $i\"; i=$((i+1)); done\n"
         "echo 'W_GetNumForName: LCDEMO not found!' >&2\nexit 255\n",
         "DOOM2 ended with status 255. Press a key.", "W_GetNumForName: LCDEMO not found!"},
        {"signal", "#!/bin/sh\necho crashing\nkill -SEGV $$\n",
         "DOOM2 was ended by signal 11 (Segmentation fault). Press a key.", "crashing"},
        {"not found", "", "DOOM2 was not found. Press a key.", "Bad command or file name"},
        {"exec refused", "echo no interpreter line\n",
         "DOOM2 could not start: exec format error. Press a key.",
         "Cannot execute DOOM2 - Exec format error"},
        {"no interpreter", "#!/nonexistent/interp -x\necho never\n",
         "DOOM2 could not start: its interpreter /nonexistent/interp was not found. Press a key.",
         "Cannot execute DOOM2 - Its interpreter /nonexistent/interp was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = FromMainMenu(
            GameKind::DoomII, "C:\\DOOM2",
            [&] {
                const std::string game = HostPath("C:\\DOOM2\\DOOM2");
                if (*c.body == '\0') {
                    std::filesystem::remove(game);
                } else {
                    tree.WriteFile("c/DOOM2/DOOM2", c.body);
                }
            },
            Script().Enter().Key("x"));
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, 3);
        // How it ended: the rows in white on red, one or more, at the bottom of the output.
        int bottom = 0;
        std::string shown;
        for (int row = 1; row <= 25; ++row) {
            if (harness::Fg(row, 1) != 15 || harness::Bg(row, 80) != 4) continue;
            if (bottom == 0) bottom = row;
            std::string text = harness::Row(row);
            shown += (shown.empty() ? "" : " ") + text.substr(0, text.find_last_not_of(' ') + 1);
        }
        ASSERT_NE(bottom, 0) << harness::Dump();
        EXPECT_EQ(shown, c.bottom) << harness::Dump();
        EXPECT_TRUE(harness::Row(bottom - 1).starts_with(c.lastLine)) << harness::Dump();
        EXPECT_EQ(harness::Bg(1, 40), 0) << "no farewell box";
        const std::string how = std::string(c.bottom).substr(0, strlen(c.bottom) - 14);
        EXPECT_TRUE(outcome.message.starts_with("warpdeck: " + how + "; its last lines:\n"))
            << outcome.message;
        EXPECT_TRUE(outcome.message.ends_with("\n" + std::string(c.lastLine))) << outcome.message;
        EXPECT_FALSE(tree.Exists("c/DOOM2/PARMS.BAT"));
    }
}

// The engines end every recording through their fatal-error exit: a recording that left
// a finished demo behind (new or changed, its last byte the end marker 0x80, or the marker
// and a footer reaching the file's end) ended well;
// a demo cut short, or none, with a failing status is a failed game, its last line kept.
TEST_F(Launch, ARecordingEndedWellWhenItsDemoWasFinished) {
    const struct {
        const char* name;
        const char* demoBefore;  // the demo already there, or nullptr
        const char* body;
        bool endedWell;
    } cases[] = {
        {"finished", nullptr,
         "printf 'demo\\200' > demo1.lmp\necho 'Demo DEMO1.lmp recorded'\nexit 255\n", true},
        {"finished over an old one", "old\x80",
         "printf 'newer demo\\200' > demo1.lmp\necho 'Demo DEMO1.lmp recorded'\nexit 255\n", true},
        {"cut short", nullptr, "printf 'dem' > demo1.lmp\necho 'Z_Malloc: failure'\nexit 1\n",
         false},
        {"none", nullptr, "echo 'Z_Malloc: failure'\nexit 255\n", false},
        {"old one untouched", "old\x80", "echo 'Z_Malloc: failure'\nexit 255\n", false},
        {"killed after it", nullptr, "printf 'demo\\200' > demo1.lmp\nkill -SEGV $$\n", false},
        {"cut short, status 0", nullptr, "printf 'dem' > demo1.lmp\nexit 0\n", true},
        // DSDA-Doom's footer after the marker: a WAD of one lump whose directory ends it.
        {"finished with a footer", nullptr,
         "printf 'demo\\200PWAD\\001\\000\\000\\000\\020\\000\\000\\000abcd"
         "\\014\\000\\000\\000\\004\\000\\000\\000FEATURES' > demo1.lmp\nexit 255\n",
         true},
        {"footer cut short", nullptr,
         "printf 'demo\\200PWAD\\001\\000\\000\\000\\020\\000\\000\\000abcd"
         "\\014\\000\\000\\000\\004\\000' > demo1.lmp\nexit 255\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = FromMainMenu(
            GameKind::DoomII, "C:\\DOOM2",
            [&] {
                tree.WriteFile("c/DOOM2/DOOM2", std::string("#!/bin/sh\n") + c.body);
                std::filesystem::remove(HostPath("C:\\DOOM2") + "/demo1.lmp");
                if (c.demoBefore != nullptr) tree.WriteFile("c/DOOM2/demo1.lmp", c.demoBefore);
                LaunchSettings.demoToRecord = "DEMO1";
            },
            Script().Enter().Key("x"));
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, c.endedWell ? 0 : 3) << harness::Dump();
        if (std::string(c.name) == "cut short") {
            EXPECT_TRUE(outcome.message.starts_with("warpdeck: DOOM2 ended with status 1; "))
                << outcome.message;
            EXPECT_TRUE(outcome.message.ends_with("\nZ_Malloc: failure")) << outcome.message;
        }
    }
}

// A recording is judged by the demo the game was asked for: the menus' in place of the
// parameter file's, or the file's when the menus record and play none.
TEST_F(Launch, ARecordingIsJudgedByTheDemoTheGameWasAskedFor) {
    const struct {
        const char* name;
        std::function<void()> choose;
        const char* written;  // the demo the game recorded, or nullptr
        bool endedWell;
    } cases[] = {
        {"the file's", [] {}, "pf1.lmp", true},
        {"the menus'", [] { LaunchSettings.demoToRecord = "PF2"; }, "PF2.lmp", true},
        {"none, as the menus play one back", [] { LaunchSettings.demoToPlay = "D1"; }, nullptr,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = FromMainMenu(
            GameKind::DoomII, "C:\\DOOM2",
            [&] {
                // It records what it is told to, and ends as the engines end a recording.
                tree.WriteFile("c/DOOM2/DOOM2",
                               "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -RECORD ] && "
                               "printf 'demo\\200' > \"$2.lmp\"; shift; done\nexit 255\n");
                tree.WriteFile("c/DOOM2/D1.LMP", "demo\x80");
                for (const char* old : {"pf1.lmp", "PF2.lmp"})
                    std::filesystem::remove(HostPath("C:\\DOOM2") + "/" + old);
                tree.WriteFile("c/DOOM2/SETUP.PAR", " -DEVPARM -RECORD pf1 -SKILL 3\r\n");
                LaunchSettings.useParameterFile = 1;
                LaunchSettings.parameterFile = "SETUP.PAR";
                c.choose();
            },
            Script().Enter().Key("x"));
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, c.endedWell ? 0 : 3) << harness::Dump();
        for (const char* demo : {"pf1.lmp", "PF2.lmp"}) {
            EXPECT_EQ(tree.Exists(std::string("c/DOOM2/") + demo),
                      c.written != nullptr && std::string(c.written) == demo)
                << demo;
        }
    }
}

// The game's directory gone after start-up, or a move into it refused: nothing runs, not
// even a program of the game's name in the start directory, and the trap names the move
// that failed and why.
TEST_F(Launch, AMoveIntoTheGameDirectoryThatFailsStopsTheLaunch) {
    const struct {
        const char* name;
        std::function<void(const std::string& gameDirectory)> spoil;
        std::string host;  // the host side of C:\GAMES\DOOM2\ in the report
        const char* reason;
    } cases[] = {
        {"gone", [](const std::string& dir) { std::filesystem::remove_all(dir); },
         HostPath("C:\\GAMES") + "/DOOM2", "path not found"},
        {"a directory in the file's place",
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/PARMS.BAT"); },
         HostPath("C:\\GAMES") + "/DOOM2", "permission denied"},
    };
    harness::MakeStandInGame(startDir, "DOOM2", records);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = FromMainMenu(
            GameKind::DoomII, "C:\\GAMES\\DOOM2", [&] { c.spoil(HostPath("C:\\GAMES\\DOOM2")); },
            Script().Enter());
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.message,
                  "warpdeck: move C:\\WARPDECK\\PARMS.BAT to C:\\GAMES\\DOOM2\\ (" + c.host +
                      "): " + c.reason +
                      "\nPress C at the title screen to set the games up again.");
        EXPECT_FALSE(Game("DOOM2").ran);
        EXPECT_FALSE(StartFileExists("PARMS.BAT"));
        EXPECT_EQ(LaunchSettings.gameWasRun, 0);
    }
}

}  // namespace

namespace {

// A home too full for PARMS.BAT: the launch ends in the trap with the reason, and what was
// begun of the batch is gone, so that no later start finds an empty one.
TEST_F(Launch, AHomeTooFullForTheBatchKeepsNoPartOfIt) {
    const harness::ScopedTmpfs small(startDir, "size=4k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.why();
    tree.WriteFile("c/WARPDECK/FILLER", std::string(4096, 'x'));  // the disk's one page
    const auto outcome = FromMainMenu(
        GameKind::DoomII, "C:\\GAMES\\DOOM2", [] {}, Script().Enter());
    ASSERT_TRUE(outcome.ended) << harness::Dump();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message,
              "warpdeck: write C:\\WARPDECK\\PARMS.BAT (" + startDir + "/PARMS.BAT): disk full");
    EXPECT_FALSE(Game("DOOM2").ran);
    EXPECT_FALSE(StartFileExists("PARMS.BAT"));
}

}  // namespace

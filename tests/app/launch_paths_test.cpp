// Launching a game whose directory has a blank or a '>' in its name, and PARMS.BAT or
// WARPDECK.CFG found as symbolic links: what is on the disk before and after a whole run.
// A game directory, a PWAD and a parameter file that name files by their aliases reach the
// same files while other files come and go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "harness/program.h"

namespace {

namespace fs = std::filesystem;
using harness::Script;

// Every entry under `root` by its path below it: a directory as "/", a link as "-> target",
// a file as its content.
std::map<std::string, std::string> DiskUnder(const std::string& root) {
    std::map<std::string, std::string> disk;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).string();
        if (entry.is_symlink()) {
            disk[relative] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            disk[relative] = "/";
        } else {
            std::string content;
            std::ifstream in(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
            disk[relative] = content;
        }
    }
    return disk;
}

struct LinkOnDisk {
    const char* path;    // below drive C's root
    const char* target;  // what it points to, relative to the link
};

struct PathCase {
    const char* name;
    const char* gameDirectory;                 // below C:\, as the configuration holds it
    std::map<std::string, std::string> files;  // made first, below drive C's root
    std::vector<LinkOnDisk> links;             // then these
    std::vector<std::string> goneAfter;        // entries the run removes, nothing else changes
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchPaths : public harness::ProgramTest, public ::testing::WithParamInterface<PathCase> {};

// From start-up (so the stale PARMS.BAT removal runs too) to the game and its exit screen.
TEST_P(LaunchPaths, TheGameRunsInItsDirectoryAndNothingElseOnTheDiskChanges) {
    const PathCase& c = GetParam();
    const std::string directory = std::string("C:\\") + c.gameDirectory;
    InstallGame(directory, "DOOM2");
    WriteGames("", directory, "", "");
    for (const auto& [path, content] : c.files) {
        fs::create_directories(fs::path(tree.Host("c/" + path)).parent_path());
        tree.WriteFile("c/" + path, content);
    }
    for (const LinkOnDisk& link : c.links)
        fs::create_symlink(link.target, tree.Host(std::string("c/") + link.path));
    std::map<std::string, std::string> expected = DiskUnder(driveC);
    for (const std::string& gone : c.goneAfter) expected.erase(gone);

    const harness::RunOutcome outcome = Run(Script().Key("x").Enter());
    EXPECT_FALSE(outcome.ended) << outcome.message;  // waiting on the exit screen
    const harness::GameRecord game = Game("DOOM2");
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.cwd, HostPath(directory.substr(0, directory.size() - 1)));
    EXPECT_EQ(DiskUnder(driveC), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchPaths,
    ::testing::Values(
        // The unrelated GAMES\DOOM2 is a file that a MOVE split at the blank would take.
        PathCase{"Blank", "GAMES\\DOOM2 BACKUP\\", {{"GAMES/DOOM2", "unrelated"}}, {}, {}},
        PathCase{"GreaterThan", "GAMES\\A>B\\", {{"GAMES/B", "unrelated"}}, {}, {}},
        // Written at launch: the link is replaced, its target keeps its bytes.
        PathCase{"LinkInTheStartDirectory",
                 "GAMES\\DOOM2\\",
                 {{"KEEP.TXT", "keep"}},
                 {{"WARPDECK/PARMS.BAT", "../KEEP.TXT"}},
                 {"WARPDECK/PARMS.BAT"}},
        // Left by a run cut short: removed at start-up without creating what it points to.
        PathCase{"DanglingLinkInTheGameDirectory",
                 "GAMES\\DOOM2\\",
                 {},
                 {{"GAMES/DOOM2/PARMS.BAT", "../../MADE.TXT"}},
                 {"GAMES/DOOM2/PARMS.BAT"}},
        PathCase{"LinkInTheGameDirectory",
                 "GAMES\\DOOM2\\",
                 {{"KEEP.TXT", "keep"}},
                 {{"GAMES/DOOM2/PARMS.BAT", "../../KEEP.TXT"}},
                 {"GAMES/DOOM2/PARMS.BAT"}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A link made after start-up, so that the launch's MOVE meets it: it replaces the link.
class LaunchLinks : public harness::ProgramTest {};

TEST_F(LaunchLinks, MoveIntoTheGameDirectoryReplacesALinkThere) {
    UseOneGame(GameKind::DoomII, "C:\\GAMES\\DOOM2");
    tree.WriteFile("c/KEEP.TXT", "keep");
    fs::create_symlink("../../KEEP.TXT", tree.Host("c/GAMES/DOOM2/PARMS.BAT"));
    RunFrom(ScreenId::MainMenu, Script().Enter());
    ASSERT_TRUE(Game("DOOM2").ran) << harness::Dump();
    EXPECT_EQ(tree.ReadFile("c/KEEP.TXT"), "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree.Host("c/GAMES/DOOM2/PARMS.BAT"))));
}

// Doom II in C:\\GAMES\\DOO~S2MI (the alias of "doom2 long edition", as WARPDECK.CFG
// holds it), a PWAD chosen by its alias TIN~3RAB.WAD and SETUP.PAR holding that alias. The
// stand-in keeps its arguments and its directory.
class AliasLaunch : public harness::ProgramTest {
  protected:
    void SetUp() override {
        const std::string game = tree.MakeDir("c/GAMES/doom2 long edition");
        tree.WriteFile(
            "c/GAMES/doom2 long edition/DOOM2",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + records + "/args\npwd > " + records + "/cwd\n");
        fs::permissions(game + "/DOOM2", fs::perms(0755));
        tree.WriteFile("c/GAMES/doom2 long edition/tinylongname.wad", "PWAD");
        tree.WriteFile("c/GAMES/doom2 long edition/SETUP.PAR", "-FILE TIN~3RAB.WAD\r\n");
        WriteGames("", "C:\\GAMES\\DOO~S2MI", "", "");
        // From start-up: the PWAD chosen by its alias, then back at the main menu.
        Run(Script().Enter().Down().Down().Down().Enter().Line("tin~3rab").Esc());
        ASSERT_EQ(PwadList[1], "TIN~3RAB.WAD") << harness::Dump();
    }
    // Runs the game from the main menu, with the PWAD chosen or the parameter file read:
    // the directory it ran in and the PWAD it was given, from the menus or from the file.
    std::pair<std::string, std::string> Launch(bool parameterFile) {
        LaunchSettings.useParameterFile = parameterFile ? 1 : 0;
        LaunchSettings.parameterFile = parameterFile ? "SETUP.PAR" : "";
        fs::remove(records + "/args");
        RunFrom(ScreenId::MainMenu, Script().Enter());
        const std::string args = tree.ReadFile("records/args");
        std::string pwad;
        if (const size_t at = args.find("-FILE\n"); at != std::string::npos) {
            pwad = args.substr(at + 6, args.find('\n', at + 6) - at - 6);
        }
        std::string cwd = tree.ReadFile("records/cwd");
        return {cwd.substr(0, cwd.find('\n')), pwad};
    }
};

TEST_F(AliasLaunch, TheAliasesReachTheirFilesWhileOthersComeAndGo) {
    const std::string game = tree.Host("c/GAMES/doom2 long edition");
    // Names alike in their first letters, one with the same alias as each, one alike but
    // for case; then gone again.
    const std::vector<std::string> others = {"c/GAMES/doom2 long edition 3307",
                                             "c/GAMES/doom2-bbb-long",
                                             "c/GAMES/DOOM2 LONG EDITION",
                                             "c/GAMES/doom2 long edition/tinyname1184253.wad",
                                             "c/GAMES/doom2 long edition/tinyloaaaa.wad",
                                             "c/GAMES/doom2 long edition/TinyLongName.wad"};
    for (size_t made = 0; made <= others.size(); ++made) {
        SCOPED_TRACE(made == 0 ? std::string("alone") : "with " + others[made - 1]);
        if (made > 0) {
            const std::string older = others[made - 1].find(".wad") != std::string::npos
                                          ? "c/GAMES/doom2 long edition/tinylongname.wad"
                                          : "c/GAMES/doom2 long edition";
            tree.MakeYoungerThan(older, others[made - 1], [](const std::string& path) {
                if (path.ends_with(".wad")) {
                    std::ofstream(path) << "PWAD";
                } else {
                    fs::create_directory(path);
                }
            });
        }
        EXPECT_EQ(Launch(false), std::pair(game, std::string("tinylongname.wad")));
        EXPECT_EQ(Launch(true), std::pair(game, std::string("tinylongname.wad")));
    }
    for (const std::string& other : others) {
        fs::remove_all(tree.Host(other));
        EXPECT_EQ(Launch(true), std::pair(game, std::string("tinylongname.wad")))
            << "without " << other;
    }
    EXPECT_EQ(tree.ReadFile("c/GAMES/doom2 long edition/SETUP.PAR"), "-FILE TIN~3RAB.WAD\r\n");
}

}  // namespace

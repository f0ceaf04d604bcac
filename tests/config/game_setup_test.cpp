// `warpdeck --setup` run as a user runs it: the real binary, a home and data directory of
// the test, IWADs in a DOOMWADDIR and in the other places the engines look (the system's
// hidden behind XDG_DATA_DIRS), and a stand-in engine named in WARPDECK_PORT, which the
// wrapper beside the binary answers with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/run_command.h"

namespace {

using Args = std::vector<std::string>;

const std::string kWrapper = std::string(WARPDECK_BUILD_DIR) + "/warpdeck-source-port";

std::string Int32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// A WAD whose directory names `lumps` (all empty), right after the header.
std::string Wad(const std::vector<std::string>& lumps, std::string_view magic = "IWAD") {
    std::string wad = std::string(magic) + Int32(static_cast<uint32_t>(lumps.size())) + Int32(12);
    for (const std::string& name : lumps) {
        wad += Int32(0) + Int32(0) + name + std::string(8 - name.size(), '\0');
    }
    return wad;
}
const std::string kThreeEpisodes = Wad({"PLAYPAL", "E1M1", "E3M1"});
const std::string kFourEpisodes = Wad({"PLAYPAL", "E1M1", "E3M1", "E4M1"});
const std::string kMaps = Wad({"PLAYPAL", "MAP01"});

struct Stamp {
    ino_t inode = 0;
    int64_t changed = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec};
}

class GameSetup : public ::testing::Test {
  protected:
    GameSetup()
        : wads(tree.MakeDir("wads")),
          userWads(tree.MakeDir("home/.local/share/games/doom")),
          systemWads(tree.MakeDir("system/games/doom")),
          data(tree.Host("home/.local/share/warpdeck")),
          home(tree.Host("home/.config/warpdeck")),
          engine(harness::MakeStandInGame(tree.MakeDir("bin"), "engine", tree.MakeDir("records"))) {
    }

    harness::CommandResult Setup(const std::string& port = "") {
        return harness::RunCommand({WARPDECK_BINARY, "--setup"}, tree.path(),
                                   {"PATH=/usr/bin:/bin", "HOME=" + tree.Host("home"),
                                    "DOOMWADDIR=" + wads, "XDG_DATA_DIRS=" + tree.Host("system"),
                                    "WARPDECK_PORT=" + (port.empty() ? engine : port)});
    }
    std::string Config() const { return tree.ReadFile("home/.config/warpdeck/WARPDECK.CFG"); }
    static std::string Lines(const Args& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
    std::string LinkOf(const std::string& path) const {
        std::error_code error;
        return std::filesystem::read_symlink(path, error).string();
    }
    std::string Done() const {
        return "Drive W is " + data + ".\nWARPDECK.CFG is written in " + home +
               ". Start warpdeck to play.\n";
    }

    harness::TempTree tree;
    std::string wads;        // DOOMWADDIR
    std::string userWads;    // ~/.local/share/games/doom
    std::string systemWads;  // games/doom in XDG_DATA_DIRS
    std::string data;        // Warpdeck's data directory, drive W
    std::string home;        // where WARPDECK.CFG goes
    std::string engine;
};

// Each game from wherever the engines look: the game's own IWAD before Freedoom's, a
// file that is no IWAD passed over, names in any case; Ultimate Doom for a fourth episode.
TEST_F(GameSetup, EachGameIsSetUpFromTheIwadsWhereTheEnginesLook) {
    tree.WriteFile("wads/doom.wad", Wad({"E1M1"}, "PWAD"));
    tree.WriteFile("wads/freedoom1.wad", kFourEpisodes);
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    tree.WriteFile("system/games/doom/doom2.wad", kMaps);
    tree.WriteFile("home/.local/share/games/doom/heretic.wad", kThreeEpisodes);
    tree.WriteFile("system/games/doom/HEXEN.WAD", kMaps);

    const auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Doom:    W:\\DOOM with " + wads +
                              "/freedoom1.wad (Ultimate Doom), run by " + engine +
                              "\nDoom II: W:\\DOOM2 with " + systemWads + "/doom2.wad, run by " +
                              engine + "\nHeretic: W:\\HERETIC with " + userWads +
                              "/heretic.wad, run by " + engine + "\nHexen:   W:\\HEXEN with " +
                              systemWads + "/HEXEN.WAD, run by " + engine + "\n" + Done());
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "ULTIMATE", "W", "DOOM\\", "W",
                               "DOOM2\\", "W", "HERETIC\\", "W", "HEXEN\\"}));
    EXPECT_EQ(LinkOf(data + "/DOOM/DOOM.WAD"), wads + "/freedoom1.wad");
    EXPECT_EQ(LinkOf(data + "/DOOM2/DOOM2.WAD"), systemWads + "/doom2.wad");
    EXPECT_EQ(LinkOf(data + "/HEXEN/HEXEN.WAD"), systemWads + "/HEXEN.WAD");
    for (const char* game : {"DOOM", "DOOM2", "HERETIC", "HEXEN"}) {
        EXPECT_EQ(LinkOf(data + "/" + game + "/" + game), kWrapper) << game;
    }
    // The link runs the game as Warpdeck would, in its directory.
    const auto played = harness::RunCommand({data + "/DOOM2/DOOM2", "-WARP", "07"}, data + "/DOOM2",
                                            {"PATH=/usr/bin:/bin", "WARPDECK_PORT=" + engine});
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(harness::ReadGameRecord(tree.Host("records"), "engine").args,
              (Args{"-iwad", "DOOM2.WAD", "-WARP", "07"}));
}

// What cannot be set up is said with what to install; with nothing at all, status 1 and
// nothing written or made.
TEST_F(GameSetup, WhatItCannotSetUpItSaysAndWithNothingTheStatusIsOne) {
    const std::string nothing =
        "Doom:    not set up: no doom.wad or freedoom1.wad where the source ports look; install "
        "freedoom, or make a package of doom.wad from your copy of Doom with "
        "game-data-packager\n"
        "Doom II: not set up: no doom2.wad or freedoom2.wad where the source ports look; "
        "install freedoom, or make a package of doom2.wad from your copy of Doom II with "
        "game-data-packager\n"
        "Heretic: not set up: no heretic.wad where the source ports look; make a package of it "
        "from your copy of Heretic with game-data-packager\n"
        "Hexen:   not set up: no hexen.wad where the source ports look; make a package of it "
        "from your copy of Hexen with game-data-packager\n";
    auto run = Setup();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, nothing + "No game is set up, and WARPDECK.CFG is left as it was.\n");
    EXPECT_FALSE(tree.Exists("home/.config/warpdeck/WARPDECK.CFG"));
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck"));

    // An IWAD without an engine is not a game either.
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    run = Setup(tree.Host("bin/gone"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Doom II: not set up: found " + wads +
                              "/freedoom2.wad, but WARPDECK_PORT names " + tree.Host("bin/gone") +
                              ", which is not installed\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck"));

    run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Doom II: W:\\DOOM2 with"), std::string::npos) << run.output;
}

// Run again, it changes nothing; it follows what is installed in the directories it made,
// and drops a game of its own that is gone, keeping the directory and what the user put
// there.
TEST_F(GameSetup, RunAgainItChangesOnlyWhatItMade) {
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    tree.WriteFile("wads/heretic.wad", kThreeEpisodes);
    const std::string first = Setup().output;
    const std::string config = home + "/WARPDECK.CFG";
    const Stamp configBefore = StampOf(config);
    const Stamp iwadBefore = StampOf(data + "/DOOM2/DOOM2.WAD");
    const Stamp programBefore = StampOf(data + "/DOOM2/DOOM2");

    auto run = Setup();
    EXPECT_EQ(run.status, 0);
    const std::string kept = "WARPDECK.CFG in " + home + " names these games already.\n";
    EXPECT_EQ(run.output, first.substr(0, first.rfind("WARPDECK.CFG is written")) + kept);
    EXPECT_EQ(StampOf(config), configBefore);
    EXPECT_EQ(StampOf(data + "/DOOM2/DOOM2.WAD"), iwadBefore);
    EXPECT_EQ(StampOf(data + "/DOOM2/DOOM2"), programBefore);

    // The game's own IWAD installed later takes Freedoom's place.
    tree.WriteFile("home/.local/share/games/doom/doom2.wad", kMaps);
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/doomsav0.dsg", "saved");
    run = Setup();
    EXPECT_NE(run.output.find("Doom II: W:\\DOOM2 with " + userWads + "/doom2.wad"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(LinkOf(data + "/DOOM2/DOOM2.WAD"), userWads + "/doom2.wad");
    EXPECT_EQ(StampOf(config), configBefore) << "the same directories";

    // Heretic's IWAD gone: its game is dropped, its directory stays.
    std::filesystem::remove(wads + "/heretic.wad");
    run = Setup();
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Heretic: not set up: no heretic.wad"), std::string::npos);
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "W",
                               "DOOM2\\", "", "", "", ""}));
    EXPECT_TRUE(tree.Exists("home/.local/share/warpdeck/HERETIC"));
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/doomsav0.dsg"), "saved");
}

// A game configured elsewhere stays as it is, with the Ultimate marker; a file of the
// user's in a directory of setup's is used and kept; a file Warpdeck could not read is
// replaced, as the start would discard it.
TEST_F(GameSetup, WhatTheUserConfiguredOrPutThereIsKept) {
    tree.WriteFile("wads/freedoom1.wad", kFourEpisodes);
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    tree.WriteFile("wads/hexen.wad", kMaps);
    tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG",
                   Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\", "",
                          "", "", "", "", ""}));
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/doom2.wad", "MY OWN DOOM II");

    auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Doom:    C:\\GAMES\\DOOM, as configured, kept\n"
                              "Doom II: W:\\DOOM2 with " +
                              data + "/DOOM2/doom2.wad, run by " + engine + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\",
                               "W", "DOOM2\\", "", "", "W", "HEXEN\\"}));
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck/DOOM"));
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/doom2.wad"), "MY OWN DOOM II");

    tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG", "VERSION 3.6 CONFIGURATION FILE\r\n");
    run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Doom:    W:\\DOOM with " + wads + "/freedoom1.wad (Ultimate Doom)"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(run.output.ends_with("WARPDECK.CFG is written in " + home +
                                     ", in place of one it could not read. Start warpdeck to "
                                     "play.\n"))
        << run.output;
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "ULTIMATE", "W", "DOOM\\", "W",
                               "DOOM2\\", "", "", "W", "HEXEN\\"}));
}

// WARPDECK.CFG as a link is written through only to another Warpdeck configuration; a link
// to a file of the user's is replaced, the report says so, and the file is left as it
// was. A disk too full for the new file keeps the old one whole and leaves nothing else.
TEST_F(GameSetup, TheConfigurationIsWrittenWholeAndNeverIntoAFileOfTheUsers) {
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    const std::string config = home + "/WARPDECK.CFG";
    const std::string doomOnly = Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                        "GAMES\\DOOM\\", "", "", "", "", "", ""});
    const std::string withDoom2 = Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                         "GAMES\\DOOM\\", "W", "DOOM2\\", "", "", "", ""});
    const std::string notes = tree.WriteFile("notes.txt", "1 900 bytes of notes\n");
    tree.MakeDir("home/.config/warpdeck");
    std::filesystem::create_symlink(notes, config);
    auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("WARPDECK.CFG is written in " + home +
                                     ", in place of a link to " + notes +
                                     ", which is no Warpdeck configuration and is left as it "
                                     "was. Start warpdeck to play.\n"))
        << run.output;
    EXPECT_FALSE(std::filesystem::is_symlink(config));
    EXPECT_EQ(tree.ReadFile("notes.txt"), "1 900 bytes of notes\n");
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "W",
                               "DOOM2\\", "", "", "", ""}));

    const std::string shared = tree.WriteFile("dotfiles/warpdeck.cfg", doomOnly);
    std::filesystem::remove(config);
    std::filesystem::create_symlink(shared, config);
    run = Setup();
    EXPECT_TRUE(
        run.output.ends_with("WARPDECK.CFG is written in " + home + ". Start warpdeck to play.\n"))
        << run.output;
    EXPECT_TRUE(std::filesystem::is_symlink(config));
    EXPECT_EQ(tree.ReadFile("dotfiles/warpdeck.cfg"), withDoom2);

    const harness::ScopedTmpfs small(home, "size=8k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.why();
    tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG", doomOnly);
    tree.WriteFile("home/.config/warpdeck/FILLER", std::string(4096, 'x'));
    run = Setup();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("/WARPDECK.CFG): disk full\n")) << run.output;
    EXPECT_EQ(Config(), doomOnly);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".warpdeck.lock", "FILLER", "WARPDECK.CFG"}));
}

}  // namespace

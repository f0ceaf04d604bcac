// `warpdeck --setup` run as a user runs it: the real binary, a home and data directory of
// the test, IWADs in a DOOMWADDIR and in the other places the engines look (the system's
// hidden behind XDG_DATA_DIRS), and a stand-in engine named in WARPDECK_PORT, which the
// wrapper beside the binary answers with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// A WAD of these lumps, a byte each but for the maps, which are empty markers as in the
// games' IWADs; the directory after them.
std::string Wad(const std::vector<std::string>& lumps, std::string_view magic = "PWAD") {
    const auto count = static_cast<uint32_t>(lumps.size());
    std::string wad = std::string(magic) + Int32(count) + Int32(12 + count);
    wad += std::string(count, 'x');
    for (uint32_t k = 0; k < count; ++k) {
        const std::string& name = lumps[k];
        const bool map =
            name.starts_with("MAP") || (name.size() == 4 && name[0] == 'E' && name[2] == 'M');
        wad += Int32(12 + k) + Int32(map ? 0 : 1) + name + std::string(8 - name.size(), '\0');
    }
    return wad;
}
// An IWAD the engines start on: what they need to set the screen and textures up, and the
// maps.
std::string Iwad(std::vector<std::string> maps) {
    maps.insert(maps.begin(), {"PLAYPAL", "COLORMAP", "PNAMES", "TEXTURE1"});
    return Wad(maps, "IWAD");
}
const std::string kThreeEpisodes = Iwad({"E1M1", "E2M1", "E3M1"});
const std::string kFourEpisodes = Iwad({"E1M1", "E2M1", "E3M1", "E4M1"});
const std::string kOneEpisode = Iwad({"E1M1"});
const std::string kMaps = Iwad({"MAP01", "MAP05"});
const std::string kHexenDemo = Iwad({"MAP01", "MAP04"});
const std::string kDeathkings = Wad({"MAPINFO", "MAP41", "MAP60"});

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

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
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

    Args Environment(const std::string& port, const Args& more) const {
        Args env = {"PATH=/usr/bin:/bin", "HOME=" + tree.Host("home"),
                    "XDG_DATA_DIRS=" + tree.Host("system"),
                    "WARPDECK_PORT=" + (port.empty() ? engine : port)};
        if (std::none_of(more.begin(), more.end(),
                         [](const std::string& v) { return v.starts_with("DOOMWADDIR="); })) {
            env.push_back("DOOMWADDIR=" + wads);
        }
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }
    harness::CommandResult Setup(const std::string& port = "", const Args& more = {},
                                 const std::string& in = "") {
        return harness::RunCommand({WARPDECK_BINARY, "--setup"}, in.empty() ? tree.path() : in,
                                   Environment(port, more));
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
    bool IsLink(const std::string& path) const {
        std::error_code error;
        return std::filesystem::is_symlink(path, error);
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

// Each game from wherever the engines look: the game's own IWAD under its name, names in
// any case, a file that is no IWAD passed over and said; Ultimate Doom for a fourth
// episode.
TEST_F(GameSetup, EachGameIsSetUpFromTheIwadsWhereTheEnginesLook) {
    tree.WriteFile("wads/doom.wad", Wad({"E1M1"}));
    tree.WriteFile("wads/freedoom1.wad", kFourEpisodes);
    tree.WriteFile("system/games/doom/doom2.wad", kMaps);
    tree.WriteFile("home/.local/share/games/doom/heretic.wad", kThreeEpisodes);
    tree.WriteFile("system/games/doom/HEXEN.WAD", kMaps);

    const auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "Doom:    W:\\DOOM with " + wads + "/freedoom1.wad (Ultimate Doom), run by " +
                  engine + "\nDoom:    passed over " + wads +
                  "/doom.wad: it is a PWAD, not an IWAD\nDoom II: W:\\DOOM2 with " + systemWads +
                  "/doom2.wad, run by " + engine + "\nHeretic: W:\\HERETIC with " + userWads +
                  "/heretic.wad, run by " + engine + "\nHexen:   W:\\HEXEN with " + systemWads +
                  "/HEXEN.WAD, run by " + engine + "\n" + Done());
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "ULTIMATE", "W", "DOOM\\", "W",
                               "DOOM2\\", "W", "HERETIC\\", "W", "HEXEN\\"}));
    // Freedoom under a name of its own: the game's IWAD name stands for the game's own.
    EXPECT_EQ(LinkOf(data + "/DOOM/FREEDOM1.WAD"), wads + "/freedoom1.wad");
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck/DOOM/DOOM.WAD"));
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

// Every IWAD a game can use is linked under its own name and named, with how to choose
// it; shareware IWADs are set up and said to be; Hexen's expansion beside the whole game
// only.
TEST_F(GameSetup, EveryIwadOfAGameIsLinkedAndNamed) {
    for (const char* name :
         {"doom2.wad", "TNT.WAD", "plutonia.wad", "freedoom2.wad", "freedm.wad"}) {
        tree.WriteFile(std::string("system/games/doom/") + name, kMaps);
    }
    tree.WriteFile("wads/doom1.wad", kOneEpisode);
    tree.WriteFile("wads/heretic1.wad", kOneEpisode);
    tree.WriteFile("wads/hexen.wad", kMaps);
    tree.WriteFile("wads/hexdd.wad", kDeathkings);

    const auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string also = std::string(9, ' ');
    EXPECT_TRUE(Has(
        run.output,
        "Doom:    W:\\DOOM with " + wads + "/doom1.wad (shareware), run by " + engine +
            "\nDoom II: W:\\DOOM2 with " + systemWads + "/doom2.wad, run by " + engine + "\n" +
            also + "TNT.WAD: " + systemWads + "/TNT.WAD\n" + also + "PLUTONIA.WAD: " + systemWads +
            "/plutonia.wad\n" + also + "FREEDOM2.WAD: " + systemWads + "/freedoom2.wad\n" + also +
            "FREEDM.WAD: " + systemWads + "/freedm.wad\n" + also +
            "Choose the IWAD with I on Warpdeck's main menu.\nHeretic: W:\\HERETIC with " + wads +
            "/heretic1.wad (shareware), run by " + engine + "\nHexen:   W:\\HEXEN with " + wads +
            "/hexen.wad, run by " + engine + "\n" + also + "HEXDD.WAD: " + wads +
            "/hexdd.wad (Deathkings of the Dark Citadel, played over HEXEN.WAD)\n" + also +
            "Choose the IWAD with I on Warpdeck's main menu.\n"))
        << run.output;
    for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
             {"DOOM/DOOM1.WAD", wads + "/doom1.wad"},
             {"DOOM2/DOOM2.WAD", systemWads + "/doom2.wad"},
             {"DOOM2/TNT.WAD", systemWads + "/TNT.WAD"},
             {"DOOM2/PLUTONIA.WAD", systemWads + "/plutonia.wad"},
             {"DOOM2/FREEDOM2.WAD", systemWads + "/freedoom2.wad"},
             {"DOOM2/FREEDM.WAD", systemWads + "/freedm.wad"},
             {"HERETIC/HERETIC1.WAD", wads + "/heretic1.wad"},
             {"HEXEN/HEXDD.WAD", wads + "/hexdd.wad"},
         }) {
        EXPECT_EQ(LinkOf(data + "/" + link), target) << link;
    }

    // The four-level demo of Hexen has no expansion.
    tree.WriteFile("wads/hexen.wad", kHexenDemo);
    const auto again = Setup();
    EXPECT_TRUE(Has(again.output, "Hexen:   W:\\HEXEN with " + wads +
                                      "/hexen.wad (four-level demo), run by " + engine +
                                      "\nHexen:   HEXDD.WAD removed, was " + wads +
                                      "/hexdd.wad: the expansion needs the whole game\n"))
        << again.output;
    EXPECT_FALSE(IsLink(data + "/HEXEN/HEXDD.WAD"));
}

// A file the engines could not start on is passed over, with the reason, for the next of
// its name or the game's next IWAD: only the header, the directory and what the game needs
// are looked at, every count and offset against the file's size.
TEST_F(GameSetup, WhatNoEngineCouldStartOnIsPassedOverAndSaid) {
    // A directory entry's offset and size fields, in a WAD of `count` lumps made by Wad.
    const auto offsetOf = [](size_t count, size_t lump) { return 12 + count + 16 * lump; };
    std::string pastEnd = kMaps;
    pastEnd.replace(offsetOf(6, 2), 4, Int32(1 << 20));  // PNAMES
    std::string emptyPalette = kMaps;
    emptyPalette.replace(offsetOf(6, 0) + 4, 4, Int32(0));
    const struct {
        std::string name;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"the first 4 KiB of an IWAD", (kMaps + std::string(4096, 'x')).substr(0, 40),
         "its lump directory lies past the end of the file: it is cut short"},
        {"no WAD", "MZ\x90\x00 not a WAD at all",
         "it is no WAD: it does not begin with IWAD or PWAD"},
        {"a PWAD", Wad({"MAP01"}), "it is a PWAD, not an IWAD"},
        {"no textures", Wad({"PLAYPAL", "COLORMAP", "MAP01"}, "IWAD"),
         "it lacks PNAMES, which the engines need"},
        {"no first map", Iwad({"MAP02"}), "it lacks MAP01, which the engines need"},
        {"an empty palette", emptyPalette, "its lump PLAYPAL is empty"},
        {"cut short after its directory", pastEnd,
         "its lump PNAMES lies past the end of the file: it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.WriteFile("wads/doom2.wad", c.bytes);
        tree.WriteFile("system/games/doom/freedoom2.wad", kMaps);
        const auto run = Setup();
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Has(run.output, "Doom II: W:\\DOOM2 with " + systemWads +
                                        "/freedoom2.wad, run by " + engine +
                                        "\nDoom II: passed over " + wads + "/doom2.wad: " + c.why +
                                        "\n"))
            << run.output;
        EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck/DOOM2/DOOM2.WAD"));
    }
    // With a choice of IWADs left, how to choose comes after what was passed over.
    tree.WriteFile("system/games/doom/tnt.wad", kMaps);
    const auto run = Setup();
    const size_t passed = run.output.find("Doom II: passed over ");
    ASSERT_NE(passed, std::string::npos) << run.output;
    EXPECT_GT(run.output.find("Choose the IWAD with I on Warpdeck's main menu."), passed)
        << run.output;

    // A sparse file of 4 GiB whose header claims more lumps than any IWAD holds, within
    // the file or not, is refused unread.
    for (const uint32_t lumps : {0xffffffffu, 0x0fffffffu}) {
        const std::string huge = tree.Host("wads/doom.wad");
        tree.WriteFile("wads/doom.wad", "IWAD" + Int32(lumps) + Int32(12));
        ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 32), 0);
        const auto started = std::chrono::steady_clock::now();
        const auto run = Setup();
        const auto took = std::chrono::steady_clock::now() - started;
        const std::string why = lumps == 0xffffffffu
                                    ? "its lump directory lies past the end of the file: it is "
                                      "cut short"
                                    : "its header claims 268435455 lumps, more than any IWAD holds";
        EXPECT_TRUE(Has(run.output, "Doom:    passed over " + huge + ": " + why + "\n"))
            << run.output;
        EXPECT_LT(took, std::chrono::seconds(2)) << "the directory was read";
    }
}

// Relative entries of DOOMWADDIR and DOOMWADPATH are taken from where the command ran and
// linked by their absolute paths; file entries count for the name they end in, as the
// engines take them; where the command ran is gone, relative entries are skipped, said.
TEST_F(GameSetup, RelativeAndFileEntriesAreTakenAsTheEnginesTakeThem) {
    const std::string work = tree.MakeDir("work");
    tree.WriteFile("work/relwads/heretic.wad", kThreeEpisodes);
    tree.WriteFile("elsewhere/DOOM2.WAD", kMaps);
    tree.WriteFile("elsewhere/mydoom.wad", kFourEpisodes);
    const auto run =
        Setup("",
              {"DOOMWADDIR=relwads", "DOOMWADPATH=" + tree.Host("elsewhere/DOOM2.WAD") + ":" +
                                         tree.Host("elsewhere/mydoom.wad")},
              work);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "Doom:    not set up: no doom.wad, freedoom1.wad or doom1.wad"))
        << run.output;
    EXPECT_TRUE(Has(run.output, "Doom II: W:\\DOOM2 with " + tree.Host("elsewhere/DOOM2.WAD")))
        << run.output;
    EXPECT_TRUE(Has(run.output, "Heretic: W:\\HERETIC with " + work + "/relwads/heretic.wad"))
        << run.output;
    EXPECT_EQ(LinkOf(data + "/HERETIC/HERETIC.WAD"), work + "/relwads/heretic.wad");

    const auto gone = harness::RunCommand(
        {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" --setup",
         WARPDECK_BINARY},
        work, Environment("", {"DOOMWADDIR=relwads"}));
    EXPECT_TRUE(Has(gone.output,
                    "DOOMWADDIR entry relwads skipped: it is relative, and the "
                    "directory this ran in is gone\n"))
        << gone.output;
}

// What cannot be set up is said with what to install; with nothing at all, status 1 and
// nothing written or made, not even Warpdeck's home.
TEST_F(GameSetup, WhatItCannotSetUpItSaysAndWithNothingTheStatusIsOne) {
    const std::string nothing =
        "Doom:    not set up: no doom.wad, freedoom1.wad or doom1.wad where the source ports "
        "look; install freedoom, or make a package of doom.wad from your copy of Doom with "
        "game-data-packager\n"
        "Doom II: not set up: no doom2.wad, tnt.wad, plutonia.wad, freedoom2.wad or freedm.wad "
        "where the source ports look; install freedoom, or make a package of doom2.wad from "
        "your copy of Doom II with game-data-packager\n"
        "Heretic: not set up: no heretic.wad or heretic1.wad where the source ports look; make "
        "a package of it from your copy of Heretic with game-data-packager\n"
        "Hexen:   not set up: no hexen.wad where the source ports look; make a package of it "
        "from your copy of Hexen with game-data-packager\n";
    auto run = Setup();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, nothing + "No game is set up, and WARPDECK.CFG is left as it was.\n");
    EXPECT_FALSE(tree.Exists("home/.config"));
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck"));

    // An IWAD without an engine is not a game either.
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    run = Setup(tree.Host("bin/gone"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.output, "Doom II: not set up: found " + wads +
                                    "/freedoom2.wad, but WARPDECK_PORT names " +
                                    tree.Host("bin/gone") + ", which is not installed\n"))
        << run.output;
    EXPECT_FALSE(tree.Exists("home/.config"));
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck"));

    run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "Doom II: W:\\DOOM2 with")) << run.output;
}

// Run again, it changes nothing; it follows what is installed in the directories it made,
// saying each change in a line, and drops a game of its own that is gone, removing the
// links it made that lead nowhere and keeping the directory and what the user put there.
TEST_F(GameSetup, RunAgainItChangesOnlyWhatItMadeAndSaysEachChange) {
    tree.WriteFile("wads/doom2.wad", kMaps);
    tree.WriteFile("wads/tnt.wad", kMaps);
    tree.WriteFile("wads/heretic.wad", kThreeEpisodes);
    const std::string first = Setup().output;
    const std::string config = home + "/WARPDECK.CFG";
    const Stamp configBefore = StampOf(config);
    const Stamp iwadBefore = StampOf(data + "/DOOM2/DOOM2.WAD");
    const Stamp programBefore = StampOf(data + "/DOOM2/DOOM2");

    auto run = Setup();
    EXPECT_EQ(run.status, 0);
    const std::string kept = "WARPDECK.CFG in " + home + " names these games already.\n";
    EXPECT_EQ(run.output,
              first.substr(0, first.rfind("Drive W is")) +
                  first.substr(first.rfind("Drive W is"),
                               first.rfind("WARPDECK.CFG is written") - first.rfind("Drive W is")) +
                  kept);
    EXPECT_EQ(StampOf(config), configBefore);
    EXPECT_EQ(StampOf(data + "/DOOM2/DOOM2.WAD"), iwadBefore);
    EXPECT_EQ(StampOf(data + "/DOOM2/DOOM2"), programBefore);

    // The IWAD found elsewhere now; another gone; the user's saves stay.
    std::filesystem::rename(wads + "/doom2.wad", userWads + "/doom2.wad");
    std::filesystem::remove(wads + "/tnt.wad");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/doomsav0.dsg", "saved");
    run = Setup();
    EXPECT_TRUE(Has(run.output, "Doom II: W:\\DOOM2 with " + userWads + "/doom2.wad, run by " +
                                    engine + "\nDoom II: DOOM2.WAD now " + userWads +
                                    "/doom2.wad, was " + wads +
                                    "/doom2.wad\nDoom II: TNT.WAD removed, was " + wads +
                                    "/tnt.wad, which is gone\n"))
        << run.output;
    EXPECT_EQ(LinkOf(data + "/DOOM2/DOOM2.WAD"), userWads + "/doom2.wad");
    EXPECT_FALSE(IsLink(data + "/DOOM2/TNT.WAD"));
    EXPECT_EQ(StampOf(config), configBefore) << "the same directories";
    // And back again.
    tree.WriteFile("wads/tnt.wad", kMaps);
    run = Setup();
    EXPECT_TRUE(Has(run.output, "Doom II: TNT.WAD added: " + wads + "/tnt.wad\n")) << run.output;
    EXPECT_EQ(LinkOf(data + "/DOOM2/TNT.WAD"), wads + "/tnt.wad");

    // Heretic's IWAD gone: its game is dropped, its link that leads nowhere removed, its
    // directory kept.
    std::filesystem::remove(wads + "/heretic.wad");
    run = Setup();
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.output,
                    "Heretic: not set up: no heretic.wad or heretic1.wad where the "
                    "source ports look; make a package of it from your copy of "
                    "Heretic with game-data-packager\nHeretic: HERETIC.WAD removed, "
                    "was " +
                        wads + "/heretic.wad, which is gone\n"))
        << run.output;
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "W",
                               "DOOM2\\", "", "", "", ""}));
    EXPECT_TRUE(tree.Exists("home/.local/share/warpdeck/HERETIC"));
    EXPECT_FALSE(IsLink(data + "/HERETIC/HERETIC.WAD"));
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/doomsav0.dsg"), "saved");
}

// The engine said for a game set up before is the one that will run it: the engine chosen
// on Warpdeck's screen, kept in the game's PLAYWITH.TXT, which the wrapper reads there.
TEST_F(GameSetup, RunAgainItSaysTheEngineChosenForTheGame) {
    tree.WriteFile("wads/doom2.wad", kMaps);
    const std::string bin = tree.MakeDir("engines");
    for (const char* name : {"chocolate-doom", "crispy-doom"}) {
        harness::MakeStandInGame(bin, name, tree.Host("records"));
    }
    Args env = Environment("", {});
    std::erase_if(env, [](const std::string& v) { return v.starts_with("WARPDECK_PORT="); });
    env[0] = "PATH=" + bin + ":/usr/bin:/bin";
    const auto setup = [&] {
        return harness::RunCommand({WARPDECK_BINARY, "--setup"}, tree.path(), env).output;
    };
    EXPECT_TRUE(Has(setup(), "run by " + bin + "/chocolate-doom\n"));
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/PLAYWITH.TXT", "ENGINE crispy-doom\r\n");
    const std::string again = setup();
    EXPECT_TRUE(Has(
        again, "Doom II: W:\\DOOM2 with " + wads + "/doom2.wad, run by " + bin + "/crispy-doom\n"))
        << again;
}

// Links the user made in the set-up's directories stay and are played: an IWAD linked
// under another's name, a program of their own under the game's; the set-up's directory
// configured in another case is still the set-up's.
TEST_F(GameSetup, LinksOfTheUsersStayAndTheDirectoryIsComparedAsDosDoes) {
    tree.WriteFile("wads/freedoom2.wad", kMaps);
    tree.WriteFile("mywads/tnt.wad", kMaps);
    tree.MakeDir("home/.local/share/warpdeck/DOOM2");
    std::filesystem::create_symlink(tree.Host("mywads/tnt.wad"), data + "/DOOM2/DOOM2.WAD");
    std::filesystem::create_symlink("/bin/true", data + "/DOOM2/DOOM2");
    tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG",
                   Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "w", "doom2\\",
                          "", "", "", ""}));

    const auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "Doom II: W:\\DOOM2 with " + tree.Host("mywads/tnt.wad") +
                                    ", run by its own DOOM2 there\n" + std::string(9, ' ') +
                                    "FREEDOM2.WAD: " + wads + "/freedoom2.wad\n"))
        << run.output;
    EXPECT_EQ(LinkOf(data + "/DOOM2/DOOM2.WAD"), tree.Host("mywads/tnt.wad"));
    EXPECT_EQ(LinkOf(data + "/DOOM2/DOOM2"), "/bin/true");
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "W",
                               "DOOM2\\", "", "", "", ""}));
}

// A directory an older set-up made, with Freedoom linked under the game's IWAD name: the
// game's own IWAD takes the name, Freedoom one of its own, and the savegames and demos it
// left go with it into its folder, never over a file there.
TEST_F(GameSetup, FreedoomUnderTheGamesNameTakesItsSavegamesAndDemosAlong) {
    tree.WriteFile("system/games/doom/freedoom2.wad", kMaps);
    tree.WriteFile("system/games/doom/doom2.wad", kMaps);
    const std::string dir = tree.MakeDir("home/.local/share/warpdeck/DOOM2");
    std::filesystem::create_symlink(systemWads + "/freedoom2.wad", dir + "/DOOM2.WAD");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/doomsav0.dsg", "freedoom save");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/WOOFSAV3.DSG", "woof save");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/demo1.lmp", "freedoom demo");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/FREEDOM2/demo1.lmp", "newer demo");
    tree.WriteFile("home/.local/share/warpdeck/DOOM2/map.wad", "PWAD");

    const auto run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "Doom II: DOOM2.WAD now " + systemWads + "/doom2.wad, was " +
                                    systemWads +
                                    "/freedoom2.wad\nDoom II: FREEDOM2.WAD added: " + systemWads +
                                    "/freedoom2.wad\nDoom II: savegames and demos of FREEDOM2.WAD, "
                                    "which played as DOOM2.WAD: 2 moved to its folder FREEDOM2; "
                                    "kept, as the folder holds one of the name: demo1.lmp\n"))
        << run.output;
    EXPECT_EQ(LinkOf(dir + "/FREEDOM2.WAD"), systemWads + "/freedoom2.wad");
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/FREEDOM2/doomsav0.dsg"),
              "freedoom save");
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/FREEDOM2/WOOFSAV3.DSG"), "woof save");
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/FREEDOM2/demo1.lmp"), "newer demo");
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/demo1.lmp"), "freedoom demo");
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/map.wad"), "PWAD");
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck/DOOM2/doomsav0.dsg"));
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
    EXPECT_TRUE(Has(run.output,
                    "Doom:    C:\\GAMES\\DOOM, as configured, kept\n"
                    "Doom II: W:\\DOOM2 with " +
                        data + "/DOOM2/doom2.wad, run by " + engine + "\n"))
        << run.output;
    EXPECT_EQ(Config(), Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\",
                               "W", "DOOM2\\", "", "", "W", "HEXEN\\"}));
    EXPECT_FALSE(tree.Exists("home/.local/share/warpdeck/DOOM"));
    EXPECT_EQ(tree.ReadFile("home/.local/share/warpdeck/DOOM2/doom2.wad"), "MY OWN DOOM II");

    tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG", "VERSION 3.6 CONFIGURATION FILE\r\n");
    run = Setup();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(
        Has(run.output, "Doom:    W:\\DOOM with " + wads + "/freedoom1.wad (Ultimate Doom)"))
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

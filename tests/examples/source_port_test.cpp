// The source-port wrapper of the examples, run as Warpdeck runs it: copied into a game's
// directory under the game's name, with stand-in engines that record what they were given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

using Args = std::vector<std::string>;

const std::string kWrapper = harness::SourcePortWrapper();
// Stands in a case table for what DSDA-Doom gets to save in the game's directory.
const std::string kDsdaSaves = "<dsda saves>";

// What the wrapper said, its lines (folded at blanks to fit the screen) joined again.
std::string Unfolded(std::string text) {
    std::erase(text, '\n');
    return text;
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The wrapper as it is on a machine whose game directories hold no engine: this machine's
// own engines there would come before the stand-ins.
std::string WrapperWithoutGameDirectories() {
    std::string text = ReadHostFile(kWrapper);
    const std::string line = "search_path=$PATH";
    const std::string gameDirectories = ":/usr/local/games:/usr/games";
    const size_t at = text.find(line + gameDirectories + "\n");
    if (at != std::string::npos) text.erase(at + line.size(), gameDirectories.size());
    return text;
}

// Where Warpdeck sees a host directory while drive C is /: "C:\\TMP\\...".
std::string DosPathOnDriveC(const std::string& hostDirectory) {
    std::string dos = "C:";
    for (char c : hostDirectory) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    return dos;
}

class SourcePort : public ::testing::Test {
  protected:
    SourcePort()
        : bin(tree.MakeDir("bin")),
          records(tree.MakeDir("records")),
          wrapper(tree.WriteFile("source-port", WrapperWithoutGameDirectories())) {
        chmod(wrapper.c_str(), 0755);
    }
    void SetUp() override {
        ASSERT_NE(ReadHostFile(wrapper), ReadHostFile(kWrapper))
            << "the wrapper no longer names its game directories as this test expects";
    }

    // The wrapper installed as `game` in a directory of that name (or `folder`), with an
    // IWAD named `iwad`.
    std::string Game(const std::string& game, const std::string& iwad,
                     const std::string& folder = "") {
        const std::string relative = "games/" + (folder.empty() ? game : folder);
        const std::string dir = tree.MakeDir(relative);
        if (!iwad.empty()) tree.WriteFile(relative + "/" + iwad, "IWAD");
        std::filesystem::copy_file(wrapper, dir + "/" + game,
                                   std::filesystem::copy_options::overwrite_existing);
        return dir;
    }
    void Engine(const std::string& name) { harness::MakeStandInGame(bin, name, records); }

    // Runs the wrapper `game` in `dir` with PATH holding only the stand-ins and the
    // system's tools; `port` is WARPDECK_PORT when not empty.
    harness::CommandResult Run(const std::string& dir, const std::string& game, const Args& args,
                               const std::string& port = "") {
        Args argv = {dir + "/" + game};
        argv.insert(argv.end(), args.begin(), args.end());
        Args env = {"PATH=" + bin + ":/usr/bin:/bin", "HOME=" + tree.path()};
        if (!port.empty()) env.push_back("WARPDECK_PORT=" + port);
        return harness::RunCommand(argv, dir, env);
    }
    Args Received(const std::string& engine) {
        return harness::ReadGameRecord(records, engine).args;
    }

    harness::TempTree tree;
    std::string bin;
    std::string records;
    std::string wrapper;
};

// Each game with each family of engines: the IWAD of the directory in whatever case, the
// save directory in the option that engine knows, then Warpdeck's arguments unchanged.
TEST_F(SourcePort, EachGameRunsItsEngineWithItsIwadAndSaveDirectory) {
    const struct {
        std::string game;
        std::string iwad;
        std::string engine;
        Args front;
        std::string folder = "";
    } cases[] = {
        {"DOOM2", "doom2.wad", "chocolate-doom", {"-iwad", "doom2.wad", "-savedir", "."}},
        {"DOOM", "DOOM.WAD", "woof", {"-iwad", "DOOM.WAD", "-save", "."}},
        {"DOOM",
         "Doom.Wad",
         "dsda-doom",
         {"-iwad", "Doom.Wad", "-save", ".", kDsdaSaves},
         "ULTIMATE"},
        {"HERETIC", "heretic.wad", "crispy-heretic", {"-iwad", "heretic.wad", "-savedir", "."}},
        {"HERETIC",
         "HERETIC.WAD",
         "dsda-heretic",
         {"-iwad", "HERETIC.WAD", "-save", ".", kDsdaSaves},
         "HTIC2"},
        {"HEXEN", "HEXEN.WAD", "chocolate-hexen", {"-iwad", "HEXEN.WAD", "-savedir", "HEXNDATA"}},
        {"HEXEN",
         "HEXEN.WAD",
         "dsda-hexen",
         {"-iwad", "HEXEN.WAD", "-save", "HEXNDATA", kDsdaSaves},
         "HEXEN2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game + " with " + c.engine);
        const std::string dir = Game(c.game, c.iwad, c.folder);
        Engine(c.engine);
        const auto run = Run(dir, c.game, {"-DEVPARM", "-WARP", "07", "-SKILL", "3"});
        EXPECT_EQ(run.status, 0) << run.output;
        Args expected;
        for (const std::string& arg : c.front) {
            if (arg == kDsdaSaves) {
                expected.insert(expected.end(),
                                {"-assign", "dsda_organized_saves=0", "-deh", "dsdasave.bex"});
            } else {
                expected.push_back(arg);
            }
        }
        // DSDA-Doom crashes on -DEVPARM.
        if (c.engine.rfind("dsda-", 0) != 0) expected.push_back("-DEVPARM");
        expected.insert(expected.end(), {"-WARP", "07", "-SKILL", "3"});
        EXPECT_EQ(Received(c.engine), expected);
        EXPECT_EQ(harness::ReadGameRecord(records, c.engine).cwd, dir);
        std::filesystem::remove(bin + "/" + c.engine);
    }
    // Hexen's savegames go into HEXNDATA, made when missing and kept in its own case.
    EXPECT_TRUE(tree.Exists("games/HEXEN/HEXNDATA"));
    std::filesystem::remove(tree.Host("games/HEXEN/HEXNDATA"));
    tree.MakeDir("games/HEXEN/hexndata");
    Engine("crispy-hexen");
    Run(tree.Host("games/HEXEN"), "HEXEN", {"-SKILL", "3"});
    EXPECT_EQ(Received("crispy-hexen"),
              (Args{"-iwad", "HEXEN.WAD", "-savedir", "hexndata", "-SKILL", "3"}));
    EXPECT_FALSE(tree.Exists("games/HEXEN/HEXNDATA"));
}

TEST_F(SourcePort, TheFirstInstalledEngineOfTheListUnlessWarpdeckPortNamesOne) {
    const std::string dir = Game("DOOM2", "DOOM2.WAD");
    Engine("woof");
    Engine("crispy-doom");
    Run(dir, "DOOM2", {"-SKILL", "3"});
    EXPECT_FALSE(Received("crispy-doom").empty());
    EXPECT_TRUE(Received("woof").empty());

    std::filesystem::remove(records + "/crispy-doom.args");
    Run(dir, "DOOM2", {"-SKILL", "3"}, "woof");
    EXPECT_EQ(Received("woof"), (Args{"-iwad", "DOOM2.WAD", "-save", ".", "-SKILL", "3"}));
    EXPECT_TRUE(Received("crispy-doom").empty());

    // A path names any engine; one the wrapper does not know gets no save directory.
    const std::string other = harness::MakeStandInGame(tree.MakeDir("opt"), "myport", records);
    Run(dir, "DOOM2", {"-SKILL", "3"}, other);
    EXPECT_EQ(Received("myport"), (Args{"-iwad", "DOOM2.WAD", "-SKILL", "3"}));
}

// The engines add ".lmp" in lower case to the demo name, so the wrapper passes a demo that
// lies in the directory in another case by its own name.
TEST_F(SourcePort, DemoNamesReachTheEngineAsTheyAreOnDisk) {
    const std::string dir = Game("DOOM2", "DOOM2.WAD");
    Engine("chocolate-doom");
    for (const char* demo : {"lcdemo.lmp", "UPPER.LMP", "Mixed.Lmp", "DEMO1.lmp"}) {
        tree.WriteFile(std::string("games/DOOM2/") + demo, "demo");
    }
    const struct {
        Args given;
        Args passed;
    } cases[] = {
        {{"-PLAYDEMO", "LCDEMO"}, {"-PLAYDEMO", "lcdemo"}},
        {{"-PLAYDEMO", "LCDEMO.LMP"}, {"-PLAYDEMO", "lcdemo"}},
        {{"-timedemo", "lcdemo"}, {"-timedemo", "lcdemo"}},
        {{"-TIMEDEMO", "UPPER"}, {"-TIMEDEMO", "UPPER.LMP"}},
        {{"-PLAYDEMO", "MIXED"}, {"-PLAYDEMO", "Mixed.Lmp"}},
        {{"-PLAYDEMO", "DEMO1"}, {"-PLAYDEMO", "DEMO1"}},
        {{"-PLAYDEMO", "ABSENT"}, {"-PLAYDEMO", "ABSENT"}},
        {{"-PLAYDEMO", "L*"}, {"-PLAYDEMO", "L*"}},
        // Recording over a demo of that name replaces it rather than adding another.
        {{"-RECORD", "LCDEMO"}, {"-RECORD", "lcdemo"}},
        {{"-RECORD", "UPPER"}, {"-RECORD", "UPPER"}},
        {{"-RECORD", "NEW"}, {"-RECORD", "NEW"}},
        // Only the name after a demo option is a demo.
        {{"-FILE", "LCDEMO", "-PLAYDEMO"}, {"-FILE", "LCDEMO", "-PLAYDEMO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given[0] + " " + c.given[1]);
        const auto run = Run(dir, "DOOM2", c.given);
        EXPECT_EQ(run.status, 0) << run.output;
        Args expected = {"-iwad", "DOOM2.WAD", "-savedir", "."};
        expected.insert(expected.end(), c.passed.begin(), c.passed.end());
        EXPECT_EQ(Received("chocolate-doom"), expected);
    }
}

// An IWAD or save directory among Warpdeck's arguments (added by hand) stands.
TEST_F(SourcePort, AnIwadOrSaveDirectoryGivenByTheUserStands) {
    const std::string dir = Game("DOOM", "DOOM.WAD");
    Engine("chocolate-doom");
    Run(dir, "DOOM", {"-DEVPARM", "-IWAD", "FREEDOOM1.WAD", "-SAVEDIR", "SAVES"});
    EXPECT_EQ(Received("chocolate-doom"),
              (Args{"-DEVPARM", "-IWAD", "FREEDOOM1.WAD", "-SAVEDIR", "SAVES"}));
}

// A WAD whose directory holds these lumps, all empty.
std::string WadWithLumps(const std::vector<std::string>& names) {
    auto int32 = [](uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        return bytes;
    };
    std::string wad = "IWAD" + int32(static_cast<uint32_t>(names.size())) + int32(12);
    for (std::string name : names) {
        name.resize(8, '\0');
        wad += int32(12) + int32(0) + name;
    }
    return wad;
}

// What DSDA-Doom is given beside Warpdeck's arguments: no -DEVPARM (on which it crashes),
// also not from a parameter file, whose words it gets instead; the game's compatibility
// level when it records, unless one is given; the save names first among the DeHackEd
// files.
TEST_F(SourcePort, DsdaDoomGetsWhatItNeedsAndNoDevparm) {
    const std::string doom2 = Game("DOOM2", "DOOM2.WAD");
    tree.WriteFile("games/DOOM2/SETUP.PAR", " -DEVPARM -WARP 07  -FILE A.WAD\r\n");
    Engine("dsda-doom");
    const Args saves = {"-save", ".", "-assign", "dsda_organized_saves=0"};
    const struct {
        std::string game;
        std::string iwad;  // lumps of the IWAD, or its whole text
        Args given;
        Args front;  // after -iwad and the save directory
        Args rest;
    } cases[] = {
        {"DOOM2",
         "",
         {"-DEVPARM", "-devparm", "-SKILL", "3"},
         {"-deh", "dsdasave.bex"},
         {"-SKILL", "3"}},
        {"DOOM2",
         "",
         {"@SETUP.PAR", "-RECORD", "D", "-SKILL", "3"},
         {"-deh", "dsdasave.bex", "-complevel", "2"},
         {"-WARP", "07", "-FILE", "A.WAD", "-RECORD", "D", "-SKILL", "3"}},
        {"DOOM2",
         "",
         {"-COMPLEVEL", "9", "-RECORD", "D"},
         {"-deh", "dsdasave.bex"},
         {"-COMPLEVEL", "9", "-RECORD", "D"}},
        {"DOOM2",
         "",
         {"-DEH", "MY.DEH", "-DEH", "B.DEH"},
         {},
         {"-DEH", "dsdasave.bex", "MY.DEH", "-DEH", "B.DEH"}},
        // Ultimate Doom, told from Doom by E4M1, as the engines tell it.
        {"DOOM",
         "E1M1 E4M1",
         {"-RECORD", "D"},
         {"-deh", "dsdasave.bex", "-complevel", "3"},
         {"-RECORD", "D"}},
        {"DOOM",
         "E1M1 E3M1 E4M",
         {"-RECORD", "D"},
         {"-deh", "dsdasave.bex", "-complevel", "2"},
         {"-RECORD", "D"}},
        {"DOOM",
         "not a WAD",
         {"-RECORD", "D"},
         {"-deh", "dsdasave.bex", "-complevel", "2"},
         {"-RECORD", "D"}},
        // Heretic and Hexen demos are the games' own.
        {"HERETIC", "", {"-RECORD", "D"}, {"-deh", "dsdasave.bex"}, {"-RECORD", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game + " " + c.iwad + " " + c.given[0]);
        const std::string iwadName = c.game + ".WAD";
        const std::string dir = c.game == "DOOM2" ? doom2 : Game(c.game, iwadName);
        if (c.iwad.find(' ') != std::string::npos) {
            std::vector<std::string> lumps;
            std::istringstream words(c.iwad);
            for (std::string word; words >> word;) lumps.push_back(word);
            tree.WriteFile("games/" + c.game + "/" + iwadName, WadWithLumps(lumps));
        } else if (!c.iwad.empty()) {
            tree.WriteFile("games/" + c.game + "/" + iwadName, c.iwad);
        }
        const auto run = Run(dir, c.game, c.given, "dsda-doom");
        EXPECT_EQ(run.status, 0) << run.output;
        Args expected = {"-iwad", iwadName};
        expected.insert(expected.end(), saves.begin(), saves.end());
        expected.insert(expected.end(), c.front.begin(), c.front.end());
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(Received("dsda-doom"), expected);
    }
    // The DeHackEd file that names DSDA-Doom's savegames as DOS names go.
    EXPECT_NE(tree.ReadFile("games/DOOM2/dsdasave.bex").find("[STRINGS]\nSAVEGAMENAME = dsdasav\n"),
              std::string::npos);
}

// The engine chosen on Warpdeck's screen, kept in the directory's PLAYWITH.TXT, runs the
// game and is what --engine and --engines answer there; WARPDECK_PORT still wins, and a
// line naming anything but one of the game's engines is passed over.
TEST_F(SourcePort, TheEngineChosenForTheGameRunsItUnlessWarpdeckPortNamesOne) {
    const std::string dir = Game("DOOM2", "DOOM2.WAD");
    for (const char* engine : {"chocolate-doom", "crispy-doom", "woof"}) Engine(engine);
    const auto ask = [&](const Args& request, const std::string& port = "") {
        Args env = {"PATH=" + bin + ":/usr/bin:/bin"};
        if (!port.empty()) env.push_back("WARPDECK_PORT=" + port);
        Args argv = {wrapper};
        argv.insert(argv.end(), request.begin(), request.end());
        return harness::RunCommand(argv, dir, env);
    };
    const std::string can = "can chocolate-doom " + bin + "/chocolate-doom\ncan crispy-doom " +
                            bin + "/crispy-doom\ncan woof " + bin + "/woof\n";
    const struct {
        std::string choices;  // PLAYWITH.TXT, none when empty
        std::string port;
        std::string runs;
        std::string by;
    } cases[] = {
        {"", "", "chocolate-doom", "order"},
        {"IWAD DOOM2.WAD\r\nENGINE woof\r\n", "", "woof", "choice"},
        {"ENGINE crispy-doom\n", "", "crispy-doom", "choice"},
        {"ENGINE woof\r\n", "crispy-doom", "crispy-doom", "port"},
        // Not installed, not one of the game's engines, or no name at all.
        {"ENGINE dsda-doom\r\n", "", "chocolate-doom", "order"},
        {"ENGINE chocolate-heretic\r\n", "", "chocolate-doom", "order"},
        {"ENGINE ../bin/woof\r\n", "", "chocolate-doom", "order"},
        {"ENGINE\r\n", "", "chocolate-doom", "order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choices + " " + c.port);
        std::filesystem::remove(dir + "/PLAYWITH.TXT");
        if (!c.choices.empty()) tree.WriteFile("games/DOOM2/PLAYWITH.TXT", c.choices);
        const auto run = Run(dir, "DOOM2", {"-SKILL", "3"}, c.port);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(Received(c.runs).empty());
        for (const char* engine : {"chocolate-doom", "crispy-doom", "woof"}) {
            std::filesystem::remove(records + "/" + engine + ".args");
        }
        EXPECT_EQ(ask({"--engine", "DOOM2"}, c.port).output, bin + "/" + c.runs + "\n");
        EXPECT_EQ(ask({"--engines", "doom2"}, c.port).output,
                  "runs " + bin + "/" + c.runs + "\nby " + c.by + "\n" + can);
    }
    auto none = ask({"--engines", "DOOM2"}, "gone-port");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "none WARPDECK_PORT names gone-port, which is not installed\n");
    EXPECT_EQ(ask({"--engines", "DOOM2", "X", "Y"}).status, 2);
}

// Which engines can play a game's IWAD: DSDA-Doom not Hexen's four-level demo (Chocolate
// or Crispy then runs it), and Heretic's shareware IWAD only when told it is Heretic. An
// engine installed under two names is offered once.
TEST_F(SourcePort, EachIwadGetsAnEngineThatCanPlayIt) {
    Engine("dsda-doom");
    std::filesystem::create_symlink(bin + "/dsda-doom", bin + "/dsda-hexen");
    std::filesystem::create_symlink(bin + "/dsda-doom", bin + "/dsda-heretic");
    const std::string hexen = Game("HEXEN", "");
    tree.WriteFile("games/HEXEN/HEXEN.WAD", WadWithLumps({"MAP01", "MAP04"}));
    auto run = Run(hexen, "HEXEN", {"-SKILL", "3"});
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(Unfolded(run.output),
              "HEXEN: no source port installed can play the four-level demo of Hexen: install "
              "chocolate-doom or crispy-doom.");
    Engine("crispy-hexen");
    run = Run(hexen, "HEXEN", {"-SKILL", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(Received("crispy-hexen").empty());
    EXPECT_EQ(
        harness::RunCommand({wrapper, "--engines", "HEXEN"}, hexen,
                            {"PATH=" + bin + ":/usr/bin:/bin"})
            .output,
        "runs " + bin + "/crispy-hexen\nby order\ncan crispy-hexen " + bin + "/crispy-hexen\n");
    // The whole game: DSDA-Doom too, once.
    tree.WriteFile("games/HEXEN/HEXEN.WAD", WadWithLumps({"MAP01", "MAP05"}));
    EXPECT_EQ(harness::RunCommand({wrapper, "--engines", "HEXEN", "HEXEN.WAD"}, hexen,
                                  {"PATH=" + bin + ":/usr/bin:/bin"})
                  .output,
              "runs " + bin + "/crispy-hexen\nby order\ncan crispy-hexen " + bin +
                  "/crispy-hexen\ncan dsda-hexen " + bin + "/dsda-hexen\n");

    const std::string heretic = Game("HERETIC", "HERETIC1.WAD");
    run = Run(heretic, "HERETIC", {"-SKILL", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Received("dsda-doom"),
              (Args{"-iwad", "HERETIC1.WAD", "-save", "HERETIC1", "-assign",
                    "dsda_organized_saves=0", "-heretic", "-deh", "dsdasave.bex", "-SKILL", "3"}));
}

// An IWAD other than the game's own keeps its savegames and demos in a folder of its own,
// named after it; Hexen's expansion loads over the game's IWAD, first among the files,
// also where the IWAD or the files come from a parameter file.
TEST_F(SourcePort, AnotherIwadPlaysWithSavegamesAndDemosInAFolderOfItsOwn) {
    Engine("chocolate-doom");
    Engine("chocolate-hexen");
    const std::string doom2 = Game("DOOM2", "DOOM2.WAD");
    tree.WriteFile("games/DOOM2/TNT.WAD", "IWAD");
    tree.WriteFile("games/DOOM2/TNT/lcdemo.lmp", "demo");
    tree.WriteFile("games/DOOM2/Freedm.Wad", "IWAD");
    const std::string freedoom = Game("DOOM2", "FREEDOM2.WAD", "FREEDOOM");
    tree.WriteFile("games/FREEDOOM/FREEDM.WAD", "IWAD");
    const std::string hexen = Game("HEXEN", "HEXEN.WAD");
    tree.WriteFile("games/HEXEN/HEXDD.WAD", "PWAD");
    // Parameter files: the IWAD and the files are taken from their words.
    tree.WriteFile("games/DOOM2/TNT.PAR", "-IWAD DOOM2.WAD -WARP 03\r\n");
    tree.WriteFile("games/HEXEN/DD.PAR", "-IWAD HEXDD.WAD -FILE A.WAD\r\n");
    tree.WriteFile("games/HEXEN/PWADS.PAR", "-FILE A.WAD B.WAD\r\n");
    const struct {
        std::string dir;
        std::string game;
        Args given;
        Args received;
        std::string folder;  // made for its savegames, below the game's directory
    } cases[] = {
        {doom2,
         "DOOM2",
         {"-DEVPARM", "-IWAD", "TNT.WAD", "-PLAYDEMO", "LCDEMO"},
         {"-savedir", "TNT", "-DEVPARM", "-IWAD", "TNT.WAD", "-PLAYDEMO", "TNT/lcdemo"},
         "TNT"},
        {doom2,
         "DOOM2",
         {"-IWAD", "FREEDM.WAD", "-RECORD", "D1"},
         {"-savedir", "FREEDM", "-IWAD", "FREEDM.WAD", "-RECORD", "FREEDM/D1"},
         "FREEDM"},
        {doom2,
         "DOOM2",
         {"-IWAD", "DOOM2.WAD", "-RECORD", "D1"},
         {"-savedir", ".", "-IWAD", "DOOM2.WAD", "-RECORD", "D1"},
         ""},
        // The game's IWAD name stands empty: the first of its others plays.
        {freedoom,
         "DOOM2",
         {"-RECORD", "D1"},
         {"-iwad", "FREEDOM2.WAD", "-savedir", "FREEDOM2", "-RECORD", "FREEDOM2/D1"},
         "FREEDOM2"},
        {hexen,
         "HEXEN",
         {"-IWAD", "HEXDD.WAD", "-FILE", "A.WAD", "B.WAD", "-SKILL", "3"},
         {"-savedir", "HEXDD/HEXNDATA", "-IWAD", "HEXEN.WAD", "-FILE", "HEXDD.WAD", "A.WAD",
          "B.WAD", "-SKILL", "3"},
         "HEXDD/HEXNDATA"},
        {hexen,
         "HEXEN",
         {"-IWAD", "HEXDD.WAD", "-SKILL", "3"},
         {"-savedir", "HEXDD/HEXNDATA", "-IWAD", "HEXEN.WAD", "-SKILL", "3", "-file", "HEXDD.WAD"},
         "HEXDD/HEXNDATA"},
        // An IWAD given after the file replaces the file's.
        {doom2,
         "DOOM2",
         {"@TNT.PAR", "-IWAD", "TNT.WAD"},
         {"-savedir", "TNT", "-WARP", "03", "-IWAD", "TNT.WAD"},
         "TNT"},
        {hexen,
         "HEXEN",
         {"@DD.PAR", "-SKILL", "3"},
         {"-savedir", "HEXDD/HEXNDATA", "-IWAD", "HEXEN.WAD", "-FILE", "HEXDD.WAD", "A.WAD",
          "-SKILL", "3"},
         "HEXDD/HEXNDATA"},
        {hexen,
         "HEXEN",
         {"@PWADS.PAR", "-IWAD", "HEXDD.WAD"},
         {"-savedir", "HEXDD/HEXNDATA", "-FILE", "HEXDD.WAD", "A.WAD", "B.WAD", "-IWAD",
          "HEXEN.WAD"},
         "HEXDD/HEXNDATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir + " " + c.given[0] + " " + c.given[1]);
        const auto run = Run(c.dir, c.game, c.given);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string engine = c.game == "HEXEN" ? "chocolate-hexen" : "chocolate-doom";
        EXPECT_EQ(Received(engine), c.received);
        if (!c.folder.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.dir + "/" + c.folder));
        }
    }
}

// Every engine is given a response file's words in its place, read as the ports that
// honour quotes read them, without the options given again after it: the engines read
// such files each their own way (Woof drops what comes before the file, DSDA-Doom reads
// none), so that the wrapper's -iwad and save directory, every name and each option's one
// value reach them all.
TEST_F(SourcePort, EveryEngineGetsAResponseFilesWordsEachOptionOnce) {
    const std::string dir = Game("DOOM2", "DOOM2.WAD");
    tree.WriteFile("games/DOOM2/setup.par",
                   " -DEVPARM -WARP 07 -FILE \"my map.wad\" my\"odd\"map.wad a\\b.wad"
                   " -RECORD PF1 -SKILL 5 @INNER.PAR\r\n\x1a-NOMONSTERS\r\n");
    tree.WriteFile("games/DOOM2/inner.par", "-FAST\t\"tab\tname.wad\" -SKILL 1\n");
    const Args given = {"-NOJOY", "@SETUP.PAR", "-PLAYDEMO", "D", "-SKILL", "3"};
    // The warp and the recording give way to the demo played back, both skills to the line's.
    const Args words = {"-NOJOY",           "-DEVPARM", "-FILE",  "my map.wad",
                        "my\"odd\"map.wad", "a\\b.wad", "-FAST",  "tab\tname.wad",
                        "-PLAYDEMO",        "D",        "-SKILL", "3"};
    for (const std::string engine : {"chocolate-doom", "woof", "dsda-doom"}) {
        SCOPED_TRACE(engine);
        Engine(engine);
        const auto run = Run(dir, "DOOM2", given, engine);
        EXPECT_EQ(run.status, 0) << run.output;
        const Args received = Received(engine);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received[0], "-iwad");
        Args expected = words;
        // DSDA-Doom's -DEVPARM is left out, from the file too.
        if (engine == "dsda-doom") expected.erase(expected.begin() + 1);
        EXPECT_EQ(Args(std::ranges::find(received, "-NOJOY"), received.end()), expected);
    }

    // A file no engine would read as it was meant is not handed on.
    tree.WriteFile("games/DOOM2/open.par", "-FAST\r\n-FILE \"my map.wad\r\n");
    tree.WriteFile("games/DOOM2/self.par", "-FAST @SELF.PAR\r\n");
    const struct {
        const char* file;
        const char* said;
    } refused[] = {
        {"@OPEN.PAR", "DOOM2: the response file open.par has a double quote left open on line 2."},
        {"@SELF.PAR", "DOOM2: the response file self.par reads itself."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(records + "/chocolate-doom.args");
        const auto run = Run(dir, "DOOM2", {c.file}, "chocolate-doom");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Unfolded(run.output), c.said);
        EXPECT_FALSE(harness::ReadGameRecord(records, "chocolate-doom").ran);
    }
}

TEST_F(SourcePort, WhatIsMissingIsSaidAndTheStatusIsNotZero) {
    const std::string dir = Game("HERETIC", "HERETIC.WAD");
    auto run = Run(dir, "HERETIC", {"-SKILL", "3"});
    EXPECT_EQ(run.status, 127);
    // Below the two rows that Warpdeck's exit screen blanks, in lines that fit its screen.
    EXPECT_EQ(run.output.substr(0, 2), "\n\n");
    for (std::string_view line :
         std::views::split(run.output, '\n') |
             std::views::transform([](auto r) { return std::string_view(r.begin(), r.end()); })) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_EQ(Unfolded(run.output),
              "HERETIC: no source port for Heretic is installed. Install one of the packages "
              "chocolate-doom, crispy-doom or dsda-doom (as root: apt-get install chocolate-doom), "
              "or name an engine in WARPDECK_PORT.");

    run = Run(dir, "HERETIC", {}, "gone-port");
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(Unfolded(run.output),
              "HERETIC: WARPDECK_PORT names gone-port, which is not installed.");

    Engine("chocolate-heretic");
    const std::string empty = Game("DOOM2", "");
    run = Run(empty, "DOOM2", {}, "chocolate-heretic");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Unfolded(run.output),
              "DOOM2: no DOOM2.WAD in " + empty +
                  ". Run warpdeck --setup to set the game up, or link the game's IWAD there under "
                  "that name.");
    EXPECT_TRUE(Received("chocolate-heretic").empty());
    // What a set-up left of an IWAD since removed.
    std::filesystem::create_symlink(tree.Host("gone/doom2.wad"), empty + "/DOOM2.WAD");
    run = Run(empty, "DOOM2", {}, "chocolate-heretic");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Unfolded(run.output), "DOOM2: DOOM2.WAD in " + empty + " leads to " +
                                        tree.Host("gone/doom2.wad") +
                                        ", which is not there. Run warpdeck --setup to set the "
                                        "game up with the IWADs installed now.");

    std::filesystem::copy_file(wrapper, dir + "/HTIC");
    run = Run(dir, "HTIC", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Unfolded(run.output).find("copy this file under a game's name"), std::string::npos);
}

TEST_F(SourcePort, InstallSetsAGameDirectoryUp) {
    const std::string iwad = tree.WriteFile("freedoom2.wad", "IWAD2");
    const std::string dir = tree.Host("dos/GAMES/DOOM2");
    Engine("crispy-doom");
    auto run = harness::RunCommand({wrapper, "--install", dir, "doom2", iwad}, tree.path(),
                                   {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Doom II is set up in " + dir + ".\nIt runs through " + bin +
                              "/crispy-doom.\nAt Warpdeck's Doom II question, type " +
                              DosPathOnDriveC(dir) + "\n");
    EXPECT_EQ(std::filesystem::read_symlink(dir + "/DOOM2.WAD"), iwad);
    struct stat info {};
    ASSERT_EQ(stat((dir + "/DOOM2").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(tree.ReadFile("dos/GAMES/DOOM2/DOOM2"), ReadHostFile(wrapper));
    // The installed copy runs the game.
    run = Run(dir, "DOOM2", {"-SKILL", "3"});
    EXPECT_EQ(Received("crispy-doom"),
              (Args{"-iwad", "DOOM2.WAD", "-savedir", ".", "-SKILL", "3"}));

    // Again with another IWAD (a relative path): the link is replaced.
    tree.WriteFile("other.wad", "IWAD3");
    run = harness::RunCommand({wrapper, "--install", "dos/GAMES/DOOM2", "DOOM2", "other.wad"},
                              tree.path(), {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No source port is installed yet: install chocolate-doom"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(std::filesystem::read_symlink(dir + "/DOOM2.WAD"), tree.Host("other.wad"));

    // Final Doom keeps its name, from which the engines take the mission, and plays
    // without a DOOM2.WAD beside it.
    const std::string tnt = tree.WriteFile("tnt.wad", "IWAD4");
    const std::string final = tree.Host("dos/GAMES/TNT");
    run = harness::RunCommand({wrapper, "--install", final, "DOOM2", tnt}, tree.path(),
                              {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(std::filesystem::read_symlink(final + "/TNT.WAD"), tnt);
    EXPECT_FALSE(std::filesystem::exists(final + "/DOOM2.WAD"));
    Run(final, "DOOM2", {"-SKILL", "3"});
    EXPECT_EQ(Received("crispy-doom"),
              (Args{"-iwad", "TNT.WAD", "-savedir", "TNT", "-SKILL", "3"}));
}

// What to type at Warpdeck's question is the directory on the drive Warpdeck sees it on,
// the one whose root holds it most closely, as Warpdeck maps its drives.
TEST_F(SourcePort, InstallSaysTheDosPathOfTheDirectory) {
    const std::string iwad = tree.WriteFile("freedoom2.wad", "IWAD2");
    const std::string type = "At Warpdeck's Doom II question, type ";
    const struct {
        std::string name;
        std::string dir;
        Args variables;
        std::string said;
    } cases[] = {
        {"drive C at /",
         "dos/GAMES/DOOM2",
         {},
         type + DosPathOnDriveC(tree.Host("dos/GAMES/DOOM2"))},
        {"a drive of the user's",
         "dos/GAMES/DOOM2",
         {"WARPDECK_DRIVE_D=" + tree.Host("dos")},
         type + "D:\\GAMES\\DOOM2\nThat drive is WARPDECK_DRIVE_D: set it so on every start of "
                "Warpdeck."},
        {"the data drive",
         "home/.local/share/warpdeck/DOOM2",
         {"HOME=" + tree.Host("home")},
         type + "W:\\DOOM2"},
        {"the data drive from XDG_DATA_HOME",
         "data/warpdeck/Doom2",
         {"HOME=" + tree.Host("home"), "XDG_DATA_HOME=" + tree.Host("data")},
         type + "W:\\DOOM2"},
        {"the data drive mapped elsewhere",
         "home/.local/share/warpdeck/DOOM2",
         {"HOME=" + tree.Host("home"), "WARPDECK_DRIVE_W=" + tree.Host("home/.local")},
         type + "W:\\SHARE\\WARPDECK\\DOOM2\nThat drive is WARPDECK_DRIVE_W: set it so on every "
                "start of Warpdeck."},
        {"no drive",
         "dos/GAMES/DOOM2",
         {"WARPDECK_DRIVE_C=" + tree.MakeDir("elsewhere")},
         "Warpdeck sees that directory on no drive: map one over it with WARPDECK_DRIVE_D ... "
         "WARPDECK_DRIVE_Z."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Args env = {"PATH=/usr/bin:/bin"};
        env.insert(env.end(), c.variables.begin(), c.variables.end());
        const auto run = harness::RunCommand(
            {wrapper, "--install", tree.Host(c.dir), "DOOM2", iwad}, tree.path(), env);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("\n" + c.said + "\n"), std::string::npos) << run.output;
    }
}

// What `warpdeck --setup` asks: the engine, or why there is none and what to install.
TEST_F(SourcePort, EngineSaysWhatItWouldRunOrWhatToInstall) {
    const auto engine = [&](const std::string& game, const std::string& port = "") {
        Args env = {"PATH=" + bin + ":/usr/bin:/bin"};
        if (!port.empty()) env.push_back("WARPDECK_PORT=" + port);
        return harness::RunCommand({wrapper, "--engine", game}, tree.path(), env);
    };
    auto run = engine("heretic");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "no source port for Heretic is installed: install chocolate-doom, crispy-doom or "
              "dsda-doom\n");
    Engine("crispy-heretic");
    Engine("woof");
    run = engine("HERETIC");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, bin + "/crispy-heretic\n");
    EXPECT_EQ(engine("doom2").output, bin + "/woof\n");
    run = engine("doom2", "gone-port");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "WARPDECK_PORT names gone-port, which is not installed\n");
    EXPECT_EQ(engine("quake").status, 2);
    EXPECT_TRUE(Received("woof").empty()) << "the engine is named, not run";
}

TEST_F(SourcePort, InstallNeverRemovesAnIwadThatIsAFile) {
    const std::string iwad = tree.WriteFile("freedoom1.wad", "IWAD1");
    tree.WriteFile("GAMES/DOOM/doom.wad", "MY OWN DOOM");
    const auto run = harness::RunCommand({wrapper, "--install", "GAMES/DOOM", "DOOM", iwad},
                                         tree.path(), {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("already holds another doom.wad"), std::string::npos) << run.output;
    EXPECT_EQ(tree.ReadFile("GAMES/DOOM/doom.wad"), "MY OWN DOOM");
    EXPECT_FALSE(tree.Exists("GAMES/DOOM/DOOM"));

    // The same file is fine: it stays as it is.
    tree.WriteFile("GAMES/DOOM/doom.wad", "IWAD1");
    EXPECT_EQ(harness::RunCommand({wrapper, "--install", "GAMES/DOOM", "DOOM", iwad}, tree.path(),
                                  {"PATH=/usr/bin:/bin"})
                  .status,
              0);
    EXPECT_FALSE(std::filesystem::is_symlink(tree.Host("GAMES/DOOM/doom.wad")));
    EXPECT_FALSE(tree.Exists("GAMES/DOOM/DOOM.WAD") &&
                 std::filesystem::is_symlink(tree.Host("GAMES/DOOM/DOOM.WAD")));

    const auto bad = harness::RunCommand({wrapper, "--install", "GAMES/X", "QUAKE", iwad},
                                         tree.path(), {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("GAME is DOOM, DOOM2, HERETIC or HEXEN, not QUAKE"),
              std::string::npos);
}

}  // namespace

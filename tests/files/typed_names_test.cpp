// Names typed at the file prompts: one rule refuses what DOS refuses in a file name at
// every prompt, and the create prompt never replaces a file that is not a parameter file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "files/file_names.h"
#include "files/game_fixture.h"

namespace {

using harness::Script;

TEST(NameCharactersAllowed, RefusesWhatDosRefusesInAFileName) {
    for (const char* name :
         {"DOOM1.WAD", "MY-MAP_2.WAD", "A~1.LMP", "\x8E\x99.PAR", "SUB\\X.WAD", "X.", ""}) {
        EXPECT_TRUE(NameCharactersAllowed(name)) << name;
    }
    for (const char* name : {"A*B", "A?B", "A\"B", "A<B", "A>B", "A|B", "A+B", "A=B", "A;B", "A,B",
                             "[A]", "C:", "C:X.WAD", ":X", "A B", " A", "A\x01", "\x1F"}) {
        EXPECT_FALSE(NameCharactersAllowed(name)) << name;
    }
}

class TypedNames : public files_test::GameTest {
  protected:
    void SetUp() override { UseGame(GameKind::DoomII); }

    // The game's directory but for the game's stand-in: each name with its content, a
    // link as "-> target".
    std::map<std::string, std::string> Disk() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(tree.Host(gameDir))) {
            const std::string name = e.path().filename();
            if (name == "DOOM2") continue;
            if (e.is_symlink()) {
                files[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
            } else if (e.is_directory()) {
                files[name] = "<dir>";
            } else {
                std::ifstream in(e.path(), std::ios::binary);
                std::ostringstream content;
                content << in.rdbuf();
                files[name] = content.str();
            }
        }
        return files;
    }
    static bool InvalidBoxShows() { return harness::Text(15, 32, 19) == " Invalid filename. "; }
};

// Each prompt that takes a file name, with names DOS refuses; where the prompt looks the
// file up, a host file of that very name is there, so only the rule stops it.
TEST_F(TypedNames, EveryPromptRefusesTheSameCharactersAndLeavesTheDiskAsItWas) {
    WriteGameFile("A B.WAD", "PWAD");
    WriteGameFile("X>Y.WAD", "PWAD");
    WriteGameFile("A?B.LMP", "demo");
    WriteGameFile("A|B.PAR", " -FAST\r\n");
    const struct {
        ScreenId prompt;
        const char* typed;
    } cases[] = {
        {ScreenId::PwadFilePrompt, "a b"},
        {ScreenId::PwadFilePrompt, "x>y"},
        {ScreenId::PwadFilePrompt, "c:"},
        {ScreenId::DemoRecordScreen, "a*b"},
        {ScreenId::DemoRecordScreen, "c:demo"},
        {ScreenId::DemoPlayScreen, "a?b"},
        {ScreenId::DemoPlayScreen, "a,b"},
        {ScreenId::CreateParameterFileScreen, "a*b"},
        {ScreenId::CreateParameterFileScreen, "c:"},
        {ScreenId::CreateParameterFileScreen, "[x]=y"},
        {ScreenId::ReadParameterFileScreen, "a|b"},
        {ScreenId::ReadParameterFileScreen, "a\"b"},
    };
    const auto before = Disk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        RunFrom(c.prompt, Script().Line(c.typed));
        EXPECT_TRUE(InvalidBoxShows()) << harness::Dump();
        EXPECT_EQ(Disk(), before);
        EXPECT_EQ(PwadList[1], "");
        EXPECT_EQ(LaunchSettings.demoToRecord, "");
        EXPECT_EQ(LaunchSettings.demoToPlay, "");
        EXPECT_EQ(LaunchSettings.useParameterFile, 0);
    }
}

// The create prompt with files of the typed name already there: a parameter file is
// replaced, anything else stays as it was and the box asks again.
TEST_F(TypedNames, TheCreatePromptReplacesOnlyParameterFiles) {
    const std::string line = " -DEVPARM -WARP 01 -SKILL 3\r\n";
    const struct {
        const char* typed;
        std::map<std::string, std::string> before;
        bool refused;
        std::map<std::string, std::string> after;
    } cases[] = {
        {"DOOM2.WAD", {{"DOOM2.WAD", "IWAD"}}, true, {{"DOOM2.WAD", "IWAD"}}},
        {"doom2.wad", {{"DOOM2.WAD", "IWAD"}}, true, {{"DOOM2.WAD", "IWAD"}}},
        {"SUB.TXT", {{"SUB.TXT", "<dir>"}}, true, {{"SUB.TXT", "<dir>"}}},
        {"LINK.TXT", {{"LINK.TXT", "-> NOWHERE.TXT"}}, true, {{"LINK.TXT", "-> NOWHERE.TXT"}}},
        {"readme", {{"README", "text"}}, false, {{"README", "text"}, {"README.PAR", line}}},
        {"SETUP.PAR", {{"SETUP.PAR", " -OLD\r\n"}}, false, {{"SETUP.PAR", line}}},
        {"setup", {{"setup.par", " -OLD\r\n"}}, false, {{"setup.par", line}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove_all(tree.Host(gameDir));
        UseGame(GameKind::DoomII);
        for (const auto& [name, content] : c.before) {
            if (content == "<dir>") {
                tree.MakeDir(gameDir + name);
            } else if (content.starts_with("-> ")) {
                ASSERT_EQ(symlink(content.substr(3).c_str(), tree.Host(gameDir + name).c_str()), 0);
            } else {
                WriteGameFile(name, content);
            }
        }
        RunFrom(ScreenId::CreateParameterFileScreen, Script().Line(c.typed));
        EXPECT_EQ(InvalidBoxShows(), c.refused) << harness::Dump();
        EXPECT_EQ(Disk(), c.after);
    }
}

}  // namespace

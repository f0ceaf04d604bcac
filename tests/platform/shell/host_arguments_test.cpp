// Response files as a host program is given them: their words in place of `@NAME`, read as
// the ports that honour quotes read them, each name as the name on disk and each option
// once; and as a DOS game reads them, split where the DOS games split.
#include "platform/shell/host_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/directory.h"
#include "platform/shell/response_files.h"
#include "platform/shell/shell_fixture.h"

namespace {

using Words = std::vector<std::string>;

TEST(ResponseFileWords, ReadsAsThePortsThatHonourQuotes) {
    const struct {
        const char* name;
        std::string text;
        std::optional<Words> words;  // none: the file cannot be read as arguments
    } cases[] = {
        {"white space of every kind", "-FILE\tA.WAD\r\nB.WAD\v\fC.WAD \r\n",
         Words{"-FILE", "A.WAD", "B.WAD", "C.WAD"}},
        {"a quoted word keeps its blanks", "-FILE \"my map.wad\" x",
         Words{"-FILE", "my map.wad", "x"}},
        {"a quote inside a word is a character", "my\"odd\"map a\\b.wad",
         Words{"my\"odd\"map", "a\\b.wad"}},
        {"a closing quote ends the word", "\"ab\"cd \"\"", Words{"ab", "cd", ""}},
        {"Ctrl+Z ends the text", "-FAST\r\n\x1a-RESPAWN", Words{"-FAST"}},
        {"a quote left open at a line's end", "-FILE \"my map.wad\n-FAST", std::nullopt},
        {"a quote left open at the end", "x \"abc", std::nullopt},
        {"a NUL byte", std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(platform::ResponseFileWords(c.text, why), c.words);
        EXPECT_EQ(why.empty(), c.words.has_value()) << why;
    }
    std::string why;
    platform::ResponseFileWords("-FAST\r\n-FILE \"a.wad\r\n", why);
    EXPECT_EQ(why, "a double quote on line 2 is not closed");
}

TEST(ResponseFileWords, TheDosGamesSplitPastZAndTakeQuotesAsCharacters) {
    EXPECT_EQ(platform::DosResponseFileWords("-FILE \"A B\" X{Y}.WAD\r\nCAF\xc9.WAD\x1a-FAST"),
              (Words{"-FILE", "\"A", "B\"", "X", "Y", ".WAD", "CAF", ".WAD"}));
}

// Each option once: the file's copy goes, with its values, when the line gives it again.
TEST(WithoutRepeatedOptions, TheLinesCopyReplacesTheFiles) {
    const Words file = {"-DEVPARM", "-WARP", "1",      "2", "-FILE",   "A.WAD", "B.WAD",
                        "-SKILL",   "5",     "-CLASS", "1", "-RECORD", "PF1",   "-FAST"};
    const struct {
        const char* name;
        Words after;
        Words kept;
    } cases[] = {
        {"nothing after", {}, file},
        {"skill and class in any case",
         {"-class", "2", "-SKILL", "2"},
         {"-DEVPARM", "-WARP", "1", "2", "-FILE", "A.WAD", "B.WAD", "-RECORD", "PF1", "-FAST"}},
        {"a recording replaces the file's",
         {"-RECORD", "PF2"},
         {"-DEVPARM", "-WARP", "1", "2", "-FILE", "A.WAD", "B.WAD", "-SKILL", "5", "-CLASS", "1",
          "-FAST"}},
        // The demo decides its map, and one demo is run.
        {"a demo played back replaces the warp and the recording",
         {"-PLAYDEMO", "D1"},
         {"-DEVPARM", "-FILE", "A.WAD", "B.WAD", "-SKILL", "5", "-CLASS", "1", "-FAST"}},
        {"a flag",
         {"-FAST", "-SKILL", "3"},
         {"-DEVPARM", "-WARP", "1", "2", "-FILE", "A.WAD", "B.WAD", "-CLASS", "1", "-RECORD",
          "PF1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::WithoutRepeatedOptions(file, c.after), c.kept);
    }
    // A value that looks like a number, and a response file, end no option's values early or
    // late.
    EXPECT_EQ(platform::WithoutRepeatedOptions({"-LOADGAME", "-1", "@X.PAR", "-FAST"},
                                               {"-LOADGAME", "2"}),
              (Words{"@X.PAR", "-FAST"}));
}

class HostProgramArgumentsTest : public shell_test::ShellFixture {
  protected:
    void SetUp() override {
        game = tree.MakeDir("c/g");
        for (const char* name : {"mywad.wad", "my \"odd\" map.wad", "new\nline.wad", "a\\b.wad",
                                 "@at.wad", "-dash.wad"})
            tree.WriteFile(std::string("c/g/") + name, "PWAD");
        Start({}, "g");
    }
    std::string Dos(const char* hostName) const {
        return platform::DosNameOfHostEntry(game, hostName);
    }
    // The arguments for the tail, or the reason there are none.
    std::string ArgumentsFor(const std::string& tail, Words& arguments) const {
        return platform::HostProgramArguments(tail, arguments).value_or("");
    }
    std::string game;
};

// Every name reaches the program as one argument, whatever it holds: no response file is
// handed on, so no engine's reader can cut one.
TEST_F(HostProgramArgumentsTest, AResponseFilesWordsStandInItsPlaceWithTheNamesOnDisk) {
    tree.WriteFile("c/g/SETUP.PAR", " -DEVPARM -FILE MYWAD.WAD " + Dos("my \"odd\" map.wad") +
                                        "\r\n" + Dos("new\nline.wad") + " " + Dos("a\\b.wad") +
                                        " .\\@AT.WAD .\\-DASH.WAD \"NO FILE\" -SKILL 4\r\n");
    Words arguments;
    EXPECT_EQ(ArgumentsFor("-NOJOY @setup.par -SKILL 2", arguments), "");
    EXPECT_EQ(arguments, (Words{"-NOJOY", "-DEVPARM", "-FILE", "mywad.wad", "my \"odd\" map.wad",
                                "new\nline.wad", "a\\b.wad", "./@at.wad", "./-dash.wad", "NO FILE",
                                "-SKILL", "2"}));
}

TEST_F(HostProgramArgumentsTest, AtAndDashNamesReadAsFiles) {
    Words arguments;
    // No AT.WAD: "@AT.WAD" names the file of that name, not a response file.
    EXPECT_EQ(ArgumentsFor("-FILE @AT.WAD .\\-DASH.WAD @NONE -DASH.WAD", arguments), "");
    EXPECT_EQ(arguments, (Words{"-FILE", "./@at.wad", "./-dash.wad", "@NONE", "-DASH.WAD"}));
}

TEST_F(HostProgramArgumentsTest, ResponseFilesNamedInOneAreReadInTurn) {
    tree.WriteFile("c/g/OUTER.PAR", "-FILE MYWAD.WAD @INNER.PAR -SKILL 5\r\n");
    tree.WriteFile("c/g/INNER.PAR", "-SKILL 1 -FAST -WARP 3\r\n");
    Words arguments;
    EXPECT_EQ(ArgumentsFor("@OUTER.PAR -WARP 7", arguments), "");
    // The inner file's skill gives way to the outer one's, and both files' warps to the line's.
    EXPECT_EQ(arguments, (Words{"-FILE", "mywad.wad", "-FAST", "-SKILL", "5", "-WARP", "7"}));
}

TEST_F(HostProgramArgumentsTest, AFileThatCannotBeReadAsArgumentsStopsTheProgramWithTheReason) {
    tree.WriteFile("c/g/SELF.PAR", "-FAST @SELF.PAR\r\n");
    tree.WriteFile("c/g/OPEN.PAR", "-FAST\r\n-FILE \"my map.wad\r\n");
    tree.WriteFile("c/g/BIG.PAR", std::string(platform::kMostResponseFileBytes + 1, 'x'));
    const struct {
        const char* tail;
        const char* why;
    } cases[] = {
        {"@SELF.PAR", "the response file SELF.PAR reads itself"},
        {"-FAST @OPEN.PAR", "in the response file OPEN.PAR a double quote on line 2 is not closed"},
        {"@BIG.PAR", "the response file BIG.PAR cannot be read or is over 64 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        Words arguments;
        EXPECT_EQ(ArgumentsFor(c.tail, arguments), c.why);
    }
}

}  // namespace

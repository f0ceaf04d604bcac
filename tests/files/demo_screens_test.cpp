// Recording and playing back demos, from the main menu's items and status lines.
#include <gtest/gtest.h>

#include "files/demo_play_screen.h"
#include "files/demo_record_screen.h"
#include "files/game_fixture.h"
#include "ui/screen_kit.h"

namespace {

using harness::Script;
using harness::Text;

// Exactly 66 characters, the width that OnRecordPrompt reads from row 4. The comparison is exact,
// so a change of wording has to keep the padding and the width in step.
const std::string kRecordPrompt =
    "Please enter the filename of the demo to record, or ENTER to exit.";
// Both lines of this prompt are padded with blanks to 66 characters, since OnPlayPrompt compares
// whole spans of rows 4 and 5.
const std::string kPlayPrompt1 =
    "   Please enter the filename of the demo you'd like play, /D to   ";
const std::string kPlayPrompt2 =
    "                   search, or ENTER to exit.                      ";

// Main-menu items 5 and 6.
Script RecordItem() {
    // Four steps down from item 1 reach item 5. The script stops there, so a test can look at the
    // prompt or append an answer with Line.
    return Script().Down().Down().Down().Down().Enter();
}
Script PlayItem() {
    return Script().Down().Down().Down().Down().Down().Enter();
}

// The tests feed a script to RunFrom, then read the screen as the last input left it and the
// choice in LaunchSettings. Settings outlive a run: a test can set one beforehand, and must clear
// it when the next run should start without it.
class DemoScreens : public files_test::GameTest {
  protected:
    // UseGame also sets gameDir, on which WriteGameFile and GameDirNames depend, so it has to come
    // before either of them.
    void SetUp() override { UseGame(GameKind::DoomII); }

    static bool OnRecordPrompt() { return Text(4, 7, 66) == kRecordPrompt; }
    static bool OnPlayPrompt() {
        return Text(4, 7, 66) == kPlayPrompt1 && Text(5, 7, 66) == kPlayPrompt2;
    }
};

TEST_F(DemoScreens, RecordingTakesTheNameByItsRule) {
    RunFrom(ScreenId::MainMenu, RecordItem());
    ASSERT_TRUE(OnRecordPrompt()) << harness::Dump();
    EXPECT_EQ(platform::Screen().row, 8);
    EXPECT_EQ(platform::Screen().column, 3);

    const struct {
        const char* typed;
        const char* stored;
    } accepted[] = {{"demo1", "DEMO1"}, {"demo1.lmp", "DEMO1"}, {"abcdefgh.lmp", "ABCDEFGH"}};
    for (const auto& c : accepted) {
        // With a name still stored, item 5 would take it back instead of prompting, and the next
        // answer would never reach the prompt.
        LaunchSettings.demoToRecord.clear();
        RunFrom(ScreenId::MainMenu, RecordItem().Line(c.typed));
        EXPECT_EQ(LaunchSettings.demoToRecord, c.stored) << c.typed;
        EXPECT_TRUE(OnMainMenu()) << c.typed;
        // "Recording " and ".LMP" make 14 characters, so DEMO1 gives a span of 19.
        EXPECT_EQ(Text(4, 37, 14 + std::string(c.stored).size()),
                  "Recording " + std::string(c.stored) + ".LMP");
    }
    // The game writes the demo: nothing is looked up or created.
    EXPECT_EQ(GameDirNames(), std::vector<std::string>{"DOOM2"});

    // Nine characters, an extension other than .LMP, 14 characters in all, and a cut-off .LMP.
    for (const char* typed : {"abcdefghi", "a.b", "abcdefghij.lmp", "demo1.l"}) {
        LaunchSettings.demoToRecord.clear();
        RunFrom(ScreenId::MainMenu, RecordItem().Line(typed));
        // This run ends with the box still up; the next one repeats it with a key added, to see
        // what follows the box.
        EXPECT_EQ(Text(15, 32, 19), " Invalid filename. ") << typed;
        RunFrom(ScreenId::MainMenu, RecordItem().Line(typed).Key(" "));
        EXPECT_TRUE(OnRecordPrompt()) << typed << harness::Dump();  // and the prompt again
        EXPECT_EQ(LaunchSettings.demoToRecord, "") << typed;
    }
}

// A refused name changes nothing: a playback chosen before stays chosen.
TEST_F(DemoScreens, ARefusedRecordingNameKeepsTheChosenPlayback) {
    // Playback's rule would take these three, so the refusal comes from the stricter rule for
    // recording.
    for (const char* typed : {"x.lm", "mydemo.x", ".lmp"}) {
        LaunchSettings.demoToPlay = "OLD";
        RunFrom(ScreenId::DemoRecordScreen, Script().Line(typed).Key(" "));
        EXPECT_TRUE(OnRecordPrompt()) << typed << harness::Dump();
        EXPECT_EQ(LaunchSettings.demoToRecord, "") << typed;
        EXPECT_EQ(LaunchSettings.demoToPlay, "OLD") << typed;
    }
}

TEST_F(DemoScreens, PlaybackLooksForTheDemoInTheGameDirectory) {
    // The file's name is in lower case while the stored name is in upper case: the lookup ignores
    // case, and .LMP may be typed or left out.
    WriteGameFile("demo1.lmp", "demo");
    for (const char* typed : {"demo1", "DEMO1.LMP"}) {
        LaunchSettings.demoToPlay.clear();
        RunFrom(ScreenId::MainMenu, PlayItem().Line(typed));
        EXPECT_EQ(LaunchSettings.demoToPlay, "DEMO1") << typed;
        EXPECT_EQ(Text(4, 37, 17), "Playing DEMO1.LMP") << typed;
    }

    // The file exists under the very name typed, yet is not found, because playback adds .LMP to
    // any other extension.
    WriteGameFile("DEMO1.DEM", "demo");  // looked for as DEMO1.DEM.LMP
    // A file without content counts as missing.
    WriteGameFile("EMPTY.LMP", "");
    // Taken after the files above are written, so a later difference can only come from the
    // screens.
    const auto before = GameDirNames();
    const struct {
        const char* typed;
        const char* box;
    } refused[] = {{"demo1.dem", " Cannot find file. "},
                   {"empty", " Cannot find file. "},
                   {"abcdefghi.lmp", " Invalid filename. "},
                   {"abcdefghi", " Invalid filename. "}};
    // No file exists for the two overlong names, yet their box says invalid and not missing: the
    // name is judged before the directory is searched.
    for (const auto& c : refused) {
        LaunchSettings.demoToPlay.clear();
        RunFrom(ScreenId::MainMenu, PlayItem().Line(c.typed));
        EXPECT_EQ(Text(15, 32, 19), c.box) << c.typed;
        RunFrom(ScreenId::MainMenu, PlayItem().Line(c.typed).Key(" "));
        EXPECT_TRUE(OnPlayPrompt()) << c.typed;
        EXPECT_EQ(LaunchSettings.demoToPlay, "") << c.typed;
        EXPECT_EQ(GameDirNames(), before) << c.typed;
    }
}

TEST_F(DemoScreens, ChoosingOneEmptiesTheOther) {
    // Playback needs a file with content to accept the name; the recording of DEMO3 below needs
    // none.
    WriteGameFile("DEMO2.LMP", "demo");
    LaunchSettings.demoToRecord = "DEMO1";
    RunFrom(ScreenId::DemoPlayScreen, Script().Line("demo2"));
    EXPECT_EQ(LaunchSettings.demoToPlay, "DEMO2");
    EXPECT_EQ(LaunchSettings.demoToRecord, "");

    RunFrom(ScreenId::DemoRecordScreen, Script().Line("demo3"));
    EXPECT_EQ(LaunchSettings.demoToRecord, "DEMO3");
    EXPECT_EQ(LaunchSettings.demoToPlay, "");
}

TEST_F(DemoScreens, EachItemTakesBackItsOwnChoiceWithoutAPrompt) {
    LaunchSettings.demoToRecord = "DEMO1";
    RunFrom(ScreenId::MainMenu, RecordItem());
    EXPECT_EQ(LaunchSettings.demoToRecord, "");
    EXPECT_TRUE(OnMainMenu());
    // Nine background cells where "Recording" stood: the status line went with the choice.
    EXPECT_EQ(Text(4, 37, 9), std::string(9, static_cast<char>(kBackgroundChar)));
    // This run relies on the one before having emptied demoToRecord.
    RunFrom(ScreenId::MainMenu, RecordItem());  // chosen again: the prompt
    EXPECT_TRUE(OnRecordPrompt());

    LaunchSettings.demoToPlay = "DEMO1";
    RunFrom(ScreenId::MainMenu, PlayItem());
    EXPECT_EQ(LaunchSettings.demoToPlay, "");
    EXPECT_TRUE(OnMainMenu());
    RunFrom(ScreenId::MainMenu, PlayItem());
    EXPECT_TRUE(OnPlayPrompt());
}

TEST_F(DemoScreens, SlashDListsTheDemosAndReturnsToThePlayPrompt) {
    WriteGameFile("RUN1.LMP", "demo");
    WriteGameFile("MAPS.WAD", "PWAD");
    // The script ends while the list is up, so the dump holds the listing itself.
    RunFrom(ScreenId::DemoPlayScreen, Script().Line("/D"));
    const std::string listing = harness::Dump();
    EXPECT_NE(listing.find("RUN1.LMP"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("MAPS.WAD"), std::string::npos) << listing;

    RunFrom(ScreenId::DemoPlayScreen, Script().Line("/d").Key(" "));
    EXPECT_TRUE(OnPlayPrompt()) << harness::Dump();
    // The prompt that comes back after the list is a working one: it takes a name and stores it
    // without .LMP.
    RunFrom(ScreenId::DemoPlayScreen, Script().Line("/d").Key(" ").Line("run1"));
    EXPECT_EQ(LaunchSettings.demoToPlay, "RUN1");
}

// Clicks are in pixels, 8 to a character cell: x 288, y 24 is column 37, row 4, where the status
// line starts.
TEST_F(DemoScreens, TheStatusLinesKeysAndClicksTakeTheChoiceBack) {
    const struct {
        const char* name;
        std::string* setting;
        Script script;
    } cases[] = {
        {"E", &LaunchSettings.demoToRecord, Script().Key("e")},
        {"record line", &LaunchSettings.demoToRecord, Script().Click(8 * 54, 24)},  // its last P
        {"P", &LaunchSettings.demoToPlay, Script().Key("P")},
        {"playback line", &LaunchSettings.demoToPlay, Script().Click(288, 24)},
    };
    for (const auto& c : cases) {
        // Both are emptied so that only the choice under test has a line on row 4.
        LaunchSettings.demoToRecord.clear();
        LaunchSettings.demoToPlay.clear();
        *c.setting = "MYDEMO";
        RunFrom(ScreenId::MainMenu, c.script);
        EXPECT_EQ(*c.setting, "") << c.name;
        EXPECT_TRUE(OnMainMenu()) << c.name;
        EXPECT_EQ(harness::Ch(4, 37), kBackgroundChar) << c.name;  // the line is gone
    }
    // Without a choice the letters do nothing.
    RunFrom(ScreenId::MainMenu, Script().Key("E").Key("P"));
    EXPECT_TRUE(OnMainMenu());
}

// The last Enter of each script falls on the main menu, which is back after the name is accepted,
// and starts the game.
TEST_F(DemoScreens, TheGameIsToldToRecordOrToPlay) {
    WriteGameFile("DEMO2.LMP", "demo");
    RunFrom(ScreenId::MainMenu, RecordItem().Line("demo1").Enter());
    auto game = Game("DOOM2");
    ASSERT_TRUE(game.ran) << harness::Dump();
    // The name goes to the game without .LMP. A recording keeps -WARP, as it needs a level to
    // start on; the playback below has none.
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-RECORD", "DEMO1",
                                                   "-SKILL", "3"}));

    // The first run left DEMO1 chosen for recording; from fresh settings, the second command line
    // owes nothing to it.
    ResetLaunchSettings();
    RunFrom(ScreenId::MainMenu, PlayItem().Line("demo2.lmp").Enter());
    game = Game("DOOM2");
    EXPECT_EQ(game.args,
              (std::vector<std::string>{"-DEVPARM", "-PLAYDEMO", "DEMO2", "-SKILL", "3"}));
}

}  // namespace

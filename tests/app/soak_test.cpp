// Long seeded runs of the whole program with random keys, typed lines and clicks, checking
// between every two steps what must always hold. Each game gets the same fixed number of
// events on every machine. A failure names its seed; set WARPDECK_SOAK_SEED to replay that
// one run, WARPDECK_SOAK_EVENTS to change its length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include "core/records.h"
#include "harness/program.h"
#include "platform/console/screen.h"

namespace {

using harness::Script;

// Each test parameter names a game, and its runs take consecutive seeds. A seed's generator fills
// a Script, which is then played through the program from the screen that loads the configuration.
// SetUp hands CheckInvariants to the platform layer as an observer, so the checks run inside the
// program's own call stack, and a broken rule comes out as this exception, which the test catches
// to report the seed. TearDown takes the observer away again.
struct SoakViolation {
    std::string what;
};

bool IsDigits(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// What every step of every run must leave true.
void CheckInvariants() {
    const LaunchSettingsRecord& s = LaunchSettings;
    // Throws because a gtest assertion would only return from this function and let the run go on
    // with the broken state.
    auto fail = [](std::string what) { throw SoakViolation{std::move(what)}; };
    // Filled entries must be contiguous from entry 1. With entries 1 and 3 filled and 2 empty, k =
    // 2 fails. The loop stops at 8 because it also reads k + 1, and 9 is the last entry.
    for (int k = 1; k < 9; ++k) {
        if (PwadList[k].empty() && !PwadList[k + 1].empty()) {
            fail("PwadList has a gap at entry " + std::to_string(k));
        }
    }
    if (!s.demoToRecord.empty() && !s.demoToPlay.empty()) fail("two demos are set");
    // Until a game is chosen the fields below hold CreateRecords' start values, such as skill 0
    // and an empty warpLevel, which lie outside these ranges.
    if (ActiveGame.kind) {
        // The text comparisons agree with numeric order only because both sides have exactly two
        // digits, so the length is tested first: "07" passes, while "7" fails on length and "33"
        // on range.
        if (!IsDigits(s.warpLevel, 2) || s.warpLevel < "01" || s.warpLevel > "32") {
            fail("warpLevel is \"" + s.warpLevel + "\"");
        }
        // Without the size test "1x" would pass, since it sorts between "1" and "4".
        if (s.warpEpisode.size() != 1 || s.warpEpisode < "1" || s.warpEpisode > "4") {
            fail("warpEpisode is \"" + s.warpEpisode + "\"");
        }
        if (s.warpMap.size() != 1 || s.warpMap < "1" || s.warpMap > "9") {
            fail("warpMap is \"" + s.warpMap + "\"");
        }
        if (s.skill < 1 || s.skill > 5) fail("skill is " + std::to_string(s.skill));
        // 9 stands apart from the slots 0 to 5: it is the value ResetLaunchSettings gives.
        if (!((s.saveSlot >= 0 && s.saveSlot <= 5) || s.saveSlot == 9)) {
            fail("saveSlot is " + std::to_string(s.saveSlot));
        }
        if (s.hexenClass != "0" && s.hexenClass != "1" && s.hexenClass != "2") {
            fail("hexenClass is \"" + s.hexenClass + "\"");
        }
    }
    const platform::ScreenState& screen = platform::Screen();
    if (screen.row < 1 || screen.row > 25 || screen.column < 1 || screen.column > 80) {
        fail("the cursor left the screen");
    }
    if (screen.offScreenLocates != 0) fail("a write was placed outside the screen");
}

// Random input, weighted towards what moves through the screens.
class InputGenerator {
  public:
    // The one generator supplies each choice in turn, so adding, removing or reordering a draw in
    // Add changes the input that a given seed stands for.
    explicit InputGenerator(uint64_t seed) : rng_(seed) {}

    // Appends one random action, which may be several events, such as a drag. Of 100 picks, 30 are
    // menu keys, 20 single characters, 12 typed lines, 28 mouse actions, 5 extended keys and 5
    // ticks.
    void Add(Script& script) {
        const int pick = Uniform(0, 99);
        if (pick < 30) {
            // Up, Down and Enter are listed twice, so each comes up in 2 of 8 draws, and Esc and
            // Backspace in 1 of 8 each.
            static const std::string kKeys[] = {harness::key::kUp,    harness::key::kDown,
                                                harness::key::kUp,    harness::key::kDown,
                                                harness::key::kEnter, harness::key::kEnter,
                                                harness::key::kEsc,   harness::key::kBackspace};
            script.Key(kKeys[Uniform(0, std::size(kKeys) - 1)]);
        } else if (pick < 50) {
            static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdewxyz./ -";
            // Uniform includes its upper bound and sizeof counts the closing NUL, hence the 2: 49
            // characters give a sizeof of 50 and indexes 0 to 48.
            script.Key(std::string(1, kChars[Uniform(0, sizeof kChars - 2)]));
        } else if (pick < 62) {
            static const char* kLines[] = {"",
                                           "7",
                                           "13",
                                           "33",
                                           "07",
                                           "1A",
                                           "mywad",
                                           "mywad.wad",
                                           "gone",
                                           "/d",
                                           "/D",
                                           "demo1",
                                           "x.lm",
                                           "a.",
                                           "abcdefghij.lmp",
                                           "setup",
                                           "myparms",
                                           "abcdefghijklm.par",
                                           "-turbo 100",
                                           "$(touch X) ; | > `x`",
                                           "   ",
                                           "nope\\dir\\file.wad"};
            std::string line = kLines[Uniform(0, std::size(kLines) - 1)];
            // One line in 21 is replaced by 60 to 100 letters, which can be wider than the
            // 80-column screen.
            if (Uniform(0, 20) == 0) line = std::string(Uniform(60, 100), 'Q');
            script.Line(line);
        } else if (pick < 90) {
            const int row = Uniform(1, 25);
            const int column = Uniform(1, 80);
            const unsigned button = Uniform(0, 4) == 0 ? harness::kRight : harness::kLeft;
            // Mouse positions are in pixels, 8 to a cell: column 80 gives 632 to 639. The row
            // always gives the top pixel of its cell, at most 192.
            const int x = (column - 1) * 8 + Uniform(0, 7);
            const int y = (row - 1) * 8;
            if (Uniform(0, 9) == 0) {
                // A drag: pressed on one cell, released on another.
                script.Press(x, y, button).MouseAt(Uniform(0, 639), Uniform(0, 199), button);
                script.Release(Uniform(0, 639), Uniform(0, 199));
            } else {
                script.Click(x, y, button);
            }
        } else if (pick < 95) {
            static const std::string kExtended[] = {harness::key::kLeft, harness::key::kRight,
                                                    harness::key::kHome, harness::key::kEnd,
                                                    harness::key::kF1};
            script.Key(kExtended[Uniform(0, std::size(kExtended) - 1)]);
        } else {
            script.Tick();
        }
    }

  private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // Lets the results of std::size and sizeof be passed as they are. The cast selects the int
    // overload, so this does not call itself.
    int Uniform(int low, size_t high) { return Uniform(low, static_cast<int>(high)); }
    std::mt19937_64 rng_;
};

// An empty variable counts as unset, so it gives the fallback and not 0.
int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// The events each game's runs consume in all, the same on every machine: about five seconds
// under the sanitizers.
constexpr int kEventsPerGame = 20000;

struct SoakGame {
    const char* name;  // the command tail, or ULTIMATE for Doom as The Ultimate Doom
    uint64_t firstSeed;
};

// gtest finds this by argument-dependent lookup when it prints a parameter. Otherwise it would
// dump the struct's bytes, including the pointer in name.
void PrintTo(const SoakGame& game, std::ostream* out) {
    *out << game.name << " from seed " << game.firstSeed;
}

class SoakTest : public harness::ProgramTest, public ::testing::WithParamInterface<SoakGame> {
  protected:
    void SetUp() override {
        const char* dirs[] = {"GAMES\\DOOM", "GAMES\\DOOM2", "GAMES\\HERETIC", "GAMES\\HEXEN"};
        const char* exes[] = {"DOOM", "DOOM2", "HERETIC", "HEXEN"};
        // dirs and exes are paired by index, so both must keep the same order.
        for (int k = 0; k < 4; ++k) {
            InstallGame(std::string("C:\\") + dirs[k], exes[k]);
            const std::string dir = std::string("c/") + dirs[k];
            std::string host = dir;
            // InstallGame takes the DOS path, but the tree takes host paths: "c/GAMES\DOOM"
            // becomes "c/GAMES/DOOM".
            for (char& c : host) {
                if (c == '\\') c = '/';
            }
            // These names match lines the generator types, such as "mywad", "demo1" and "myparms",
            // so some typed names find a file and others, such as "gone", do not. Each directory
            // gets the files of all the games.
            tree.WriteFile(host + "/MYWAD.WAD", "PWAD");
            tree.WriteFile(host + "/DEMO1.LMP", "demo");
            tree.WriteFile(host + "/MYPARMS.PAR", " -WARP 3 -FAST\r\n");
            tree.WriteFile(host + "/DOOMSAV2.DSG",
                           std::string("ENTRYWAY\0\0version 109\r\nxx", 25));
            // A savegame with no NUL, line end or readable text anywhere in its 3000 bytes.
            tree.WriteFile(host + "/DOOMSAV4.DSG", std::string(3000, '\x01'));
            tree.WriteFile(host + "/HTICSAV1.HSG", "SAVE1version 130\r\n");
            tree.WriteFile(host + "/HEXNDATA/HEX3.HXS",
                           std::string("HXS Ver 2.37\0\0save\r\n", 20));
        }
        platform::SetScriptObserver(CheckInvariants);
    }
    void TearDown() override { platform::SetScriptObserver(nullptr); }
};

TEST_P(SoakTest, RandomInputKeepsEveryRecordValid) {
    const std::string game = GetParam().name;
    const bool ultimate = game == "ULTIMATE";
    // ULTIMATE is only this test's label: the program is given DOOM, and the flag to WriteGames
    // makes the difference.
    const std::string tail = ultimate ? "DOOM" : game;
    WriteGames("C:\\GAMES\\DOOM", "C:\\GAMES\\DOOM2", "C:\\GAMES\\HERETIC", "C:\\GAMES\\HEXEN",
               ultimate);
    const int eventsPerRun = EnvNumber("WARPDECK_SOAK_EVENTS", 400);
    // -1 means no replay, so 0 is a seed that can be replayed.
    const int replay = EnvNumber("WARPDECK_SOAK_SEED", -1);
    int runs = 0;
    int events = 0;
    // The loop has no condition of its own. It ends at the break below, after one run in a replay,
    // or once enough events are consumed.
    for (uint64_t seed = replay >= 0 ? static_cast<uint64_t>(replay) : GetParam().firstSeed;;
         ++seed) {
        InputGenerator input(seed);
        Script script;
        while (static_cast<int>(script.events.size()) < eventsPerRun) input.Add(script);
        harness::RunOutcome outcome;
        try {
            // Clears what the previous run left in the records, so that its game and PWADs do not
            // carry over.
            CreateRecords();
            outcome = RunFrom(ScreenId::LoadConfiguration, script, tail);
        } catch (const SoakViolation& violation) {
            // SoakViolation does not derive from std::exception, so it needs its own handler. FAIL
            // also returns from the test, so no further seed is tried.
            FAIL() << game << ": " << violation.what << " (replay with WARPDECK_SOAK_SEED=" << seed
                   << ")\n"
                   << harness::Dump();
        } catch (const std::exception& error) {
            FAIL() << game << ": " << error.what() << " (replay with WARPDECK_SOAK_SEED=" << seed
                   << ")\n"
                   << harness::Dump();
        }
        // A run ends through the exit screen (status 0) or runs out of input.
        if (outcome.ended) {
            // The error trap ends the program with status 1, so random input that reaches it fails
            // here.
            ASSERT_EQ(outcome.status, 0) << game << ": " << outcome.message
                                         << " (replay with WARPDECK_SOAK_SEED=" << seed << ")";
        }
        ++runs;
        // Counts only what was consumed: if a run exits with 150 of 400 events left, it adds 250.
        // Runs that end early are thus made up for by more seeds.
        events += static_cast<int>(script.events.size() - platform::ScriptEventsLeft());
        // The shell has moved into a game directory; the next run starts afresh.
        if (replay >= 0 || events >= kEventsPerGame) break;
    }
    // Reached only when each run has passed, since the failures above return first.
    std::printf("%s: %d runs, %d events\n", game.c_str(), runs, events);
}

// First seeds far enough apart that no two games are given the same inputs.
INSTANTIATE_TEST_SUITE_P(Games, SoakTest,
                         ::testing::Values(SoakGame{"DOOM", 16540}, SoakGame{"ULTIMATE", 93435},
                                           SoakGame{"DOOM2", 7703}, SoakGame{"HERETIC", 13278},
                                           SoakGame{"HEXEN", 34867}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

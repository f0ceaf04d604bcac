// What each engine really does with what Warpdeck gives it, through examples/source-port,
// headless on Freedoom Phase 2: a demo played back through the menus runs as long as the
// engine alone plays it (no warp beside it to skip to), and PWADs whose names no response
// file could carry, or that would read as an option or a response file, are loaded from
// the menus and from a parameter file alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/source_port_session.h"
#include "platform/dos/directory.h"

namespace {

using e2e::Args;
using e2e::Contains;
using e2e::SourcePortE2e;
using namespace std::chrono_literals;

std::string EngineName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::erase(name, '-');
    return name;
}

const auto kDoomEngines = ::testing::Values("chocolate-doom", "crispy-doom", "woof", "dsda-doom");

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class DemoPlaybackE2e : public SourcePortE2e, public ::testing::WithParamInterface<std::string> {};

// Recorded on MAP07 through the menus (Chocolate Doom's demo buffer, cut to 1 KiB, ends the
// recording by itself), then played back: through Warpdeck as long as by the engine alone,
// where a warp beside it would have it skip unseen to a map it never reaches.
TEST_P(DemoPlaybackE2e, ADemoPlaysAsLongAsTheEngineAlonePlaysIt) {
    const std::string& port = GetParam();
    Prepare(port);
    if (IsSkipped()) return;
    // Recorded by Chocolate Doom, which every engine here plays back.
    const std::string playing = engineBinary;
    engineBinary = std::filesystem::canonical("/usr/games/chocolate-doom").string();
    Start("chocolate-doom");
    WarpTo("7");
    Choose(8);  // Manually add parameters.
    Answer("Please enter the parameter(s) that you wish to use.", "-maxdemo 1");
    AtMainMenu();
    RecordDemo("m07");
    Run();
    AtExitScreen();
    const std::string demo = e2e::FindIgnoringCase(gameDir, "M07.LMP");
    ASSERT_FALSE(demo.empty()) << "no demo in " << gameDir;
    const std::string bytes = e2e::ReadHostFile(demo);
    ASSERT_GT(bytes.size(), 14u);
    ASSERT_EQ(bytes[3], 7) << "recorded on MAP07";
    const double demoSeconds = static_cast<double>((bytes.size() - 14) / 4) / 35;
    session.reset();
    engineBinary = playing;

    const auto aloneStart = std::chrono::steady_clock::now();
    const auto alone = RunEngineAlone({"-iwad", "DOOM2.WAD", "-playdemo", "M07"});
    const double aloneSeconds = SecondsSince(aloneStart);
    EXPECT_EQ(alone.status, 0) << alone.output;

    Start(port);
    PlayDemo("m07");
    const auto start = std::chrono::steady_clock::now();
    Run();
    EXPECT_EQ(std::ranges::find(received, "-WARP"), received.end())
        << testing::PrintToString(received);
    EXPECT_TRUE(e2e::WaitUntilGone(engine, 60s));
    const double throughWarpdeck = SecondsSince(start);
    AtExitScreen();
    std::cout << port << ": a demo of " << demoSeconds << " s plays " << throughWarpdeck
              << " s through Warpdeck, " << aloneSeconds << " s alone\n";
    EXPECT_GT(aloneSeconds, 0.8 * demoSeconds);
    EXPECT_GT(throughWarpdeck, 0.8 * aloneSeconds);
    EXPECT_LT(throughWarpdeck, 1.5 * aloneSeconds + 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoPlaybackE2e, kDoomEngines, EngineName);

class OddPwadE2e : public SourcePortE2e, public ::testing::WithParamInterface<std::string> {};

// A PWAD whose name holds blanks and double quotes fits no engine's response file; chosen
// by its alias and saved in a parameter file, it reaches every engine as one name.
TEST_P(OddPwadE2e, APwadNamedWithQuotesIsLoadedFromAParameterFile) {
    const std::string& port = GetParam();
    Prepare(port);
    if (IsSkipped()) return;
    const std::string odd = "my \"odd\" map.wad";
    tree.WriteFile("c/GAMES/DOOM2/" + odd, e2e::TinyPwad());
    const std::string alias = platform::DosNameOfHostEntry(gameDir, odd);
    ASSERT_FALSE(alias.empty());
    Start(LoggingPort());
    Choose(4);
    Answer("/D to search for *.WAD, or ENTER to exit.", alias);
    ASSERT_TRUE(session->WaitForText(alias)) << session->Capture();
    Choose(3);  // Return to main menu.
    AtMainMenu();
    SaveAndReadParameterFile("odd");
    Run();
    const auto file = std::ranges::find(received, "-FILE");
    ASSERT_NE(file, received.end()) << testing::PrintToString(received);
    ASSERT_NE(std::next(file), received.end());
    EXPECT_EQ(*std::next(file), odd);
    // Woof and DSDA-Doom end with status 255 on SIGTERM: how it ends is none of this test's.
    StopEngine();
    // Crispy Doom says it merges a PWAD that holds no level.
    const std::string log = EngineLog();
    EXPECT_TRUE(Contains(log, " adding " + odd) || Contains(log, " merging " + odd)) << log;
    EXPECT_TRUE(Contains(tree.ReadFile("c/GAMES/DOOM2/ODD.PAR"), "-FILE " + alias));
}

INSTANTIATE_TEST_SUITE_P(Engines, OddPwadE2e, kDoomEngines, EngineName);

class AtAndDashNamesE2e : public SourcePortE2e {
  protected:
    void SetUp() override { Prepare("chocolate-doom"); }
};

// PWADs named "@at.wad" and "-dash.wad", chosen on the menus: read bare, the engine would
// take the one for a response file and the other for an option. Given with their directory,
// they are loaded, from the menus and from a parameter file alike.
TEST_F(AtAndDashNamesE2e, PwadsNamedLikeAResponseFileOrAnOptionAreLoaded) {
    if (IsSkipped()) return;
    for (const char* name : {"@at.wad", "-dash.wad"})
        tree.WriteFile(std::string("c/GAMES/DOOM2/") + name, e2e::TinyPwad());
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "from a parameter file" : "from the menus");
        Start(LoggingPort());
        Choose(4);
        Answer("/D to search for *.WAD, or ENTER to exit.", "@at");
        ASSERT_TRUE(session->WaitForText("Add a PWAD.")) << session->Capture();
        Choose(1);
        Answer("/D to search for *.WAD, or ENTER to exit.", "-dash");
        ASSERT_TRUE(session->WaitForText("-DASH.WAD")) << session->Capture();
        Choose(3);  // Return to main menu.
        AtMainMenu();
        if (fromFile) SaveAndReadParameterFile("names");
        Run();
        const auto file = std::ranges::find(received, "-FILE");
        ASSERT_NE(file, received.end()) << testing::PrintToString(received);
        EXPECT_EQ(Args(std::next(file), std::next(file, 3)), (Args{"./@at.wad", "./-dash.wad"}));
        StopEngine();
        AtExitScreen();
        const std::string log = EngineLog();
        EXPECT_TRUE(Contains(log, " adding ./@at.wad")) << log;
        EXPECT_TRUE(Contains(log, " adding ./-dash.wad")) << log;
        EXPECT_FALSE(Contains(log, "response file")) << log;
        session.reset();
    }
    EXPECT_TRUE(
        Contains(tree.ReadFile("c/GAMES/DOOM2/NAMES.PAR"), "-FILE .\\@AT.WAD .\\-DASH.WAD"));
}

}  // namespace

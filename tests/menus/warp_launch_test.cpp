// A warp chosen on the screens reaches the game's command line.
#include <gtest/gtest.h>

#include "menus/one_game_fixture.h"

namespace {

using harness::Script;

// Each case picks a level in a game's warp menu with scripted keys and starts the game from the
// main menu; the test then checks the launch twice, in the ParameterString built and in the
// arguments the started program recorded.
class WarpLaunch : public menus_test::OneGameTest {};

TEST_F(WarpLaunch, TheGameIsToldTheLevelChosen) {
    const struct {
        GameKind kind;
        Script keys;
        const char* warp;
        std::vector<std::string> args;
    } cases[] = {
        {GameKind::Doom, Script().Type("25"), " -WARP 2 5", {"-WARP", "2", "5"}},
        {GameKind::Heretic, Script().Type("38"), " -WARP 3 8", {"-WARP", "3", "8"}},
        {GameKind::DoomII, Script().Line("7"), " -WARP 07", {"-WARP", "07"}},
        {GameKind::Hexen, Script().Line("13"), " -WARP 13", {"-WARP", "13"}},
    };
    for (const auto& c : cases) {
        const std::string exe(Traits(c.kind).exeName);
        // Back on the main menu item 1 is lit: Enter runs the game.
        Warp(c.kind, Script().Then(c.keys).Enter());
        // The 9 is the length of " -DEVPARM"; with " -WARP 2 5" the first 19 characters are
        // compared, and whatever follows the warp is ignored.
        EXPECT_EQ(ParameterString.substr(0, 9 + std::string(c.warp).size()),
                  std::string(" -DEVPARM") + c.warp)
            << exe;
        const harness::GameRecord game = Game(exe);
        ASSERT_TRUE(game.ran) << exe << "\n" << harness::Dump();
        // Stops here on a short list, since the range below would run past its end.
        ASSERT_GE(game.args.size(), 1 + c.args.size());
        EXPECT_EQ(
            std::vector<std::string>(game.args.begin() + 1,
                                     game.args.begin() + 1 + static_cast<long>(c.args.size())),
            c.args)
            << exe;
    }
}

}  // namespace

#include "files/demo_names.h"

#include <gtest/gtest.h>

namespace {

// The two rules side by side, on answers as the screens hand them over (upper-cased);
// nothing stands for a refused name.
TEST(DemoNames, RecordAndPlayRules) {
    const struct {
        const char* answer;
        std::optional<std::string> record;
        std::optional<std::string> play;
    } cases[] = {
        {"DEMO1", "DEMO1", "DEMO1"},
        {"DEMO1.LMP", "DEMO1", "DEMO1"},
        {"ABCDEFGHIJ.LMP", "ABCDEFGHIJ", std::nullopt},  // 14 characters for playback
        {"ABCDEFGHI", std::nullopt, std::nullopt},
        {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
        {"X.LM", "", "X.LM"},                          // the cut leaves nothing
        {"DEMO1.DEM", "DEMO1", "DEMO1.DEM"},           // playback then looks for DEMO1.DEM.LMP
        {"ABCDEFGHI.LMP", "ABCDEFGHI", std::nullopt},  // 13 characters
        {"ABCDEFGHIJKLM.", "ABCDEFGHIJ", std::nullopt},
        {"A.B", std::nullopt, "A.B"},  // a "." with fewer than four characters to cut
        {".", std::nullopt, "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordDemoName(c.answer), c.record) << c.answer;
        EXPECT_EQ(PlayDemoName(c.answer), c.play) << c.answer;
    }
}

}  // namespace

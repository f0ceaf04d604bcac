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
        {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGH.LMP", "ABCDEFGH", "ABCDEFGH"},
        // What the game would add .LMP to must be a base of its own: only .LMP is cut.
        {"ABCDEFGHIJ.LMP", std::nullopt, std::nullopt},  // 14 characters for playback
        {"ABCDEFGHI", std::nullopt, std::nullopt},
        {"X.LM", std::nullopt, "X.LM"},
        {"DEMO1.L", std::nullopt, "DEMO1.L"},
        {"MYDEMO.X", std::nullopt, "MYDEMO.X"},
        {"DEMO1.DEM", std::nullopt, "DEMO1.DEM"},       // playback then looks for DEMO1.DEM.LMP
        {"ABCDEFGHI.LMP", std::nullopt, std::nullopt},  // 13 characters
        {"A.LMP.LMP", std::nullopt, "A.LMP"},
        {"SUB\\DEM", std::nullopt, "SUB\\DEM"},
        {".LMP", std::nullopt, ""},
        {"A.B", std::nullopt, "A.B"},
        {".", std::nullopt, "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordDemoName(c.answer), c.record) << c.answer;
        EXPECT_EQ(PlayDemoName(c.answer), c.play) << c.answer;
    }
}

}  // namespace

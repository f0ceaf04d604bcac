#include "app/recorded_demo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// DSDA-Doom's footer: a PWAD of one lump of `data`, its directory last.
std::string Footer(const std::string& data) {
    return "PWAD" + Le32(1) + Le32(static_cast<uint32_t>(12 + data.size())) + data + Le32(12) +
           Le32(static_cast<uint32_t>(data.size())) + std::string("FEATURES", 8);
}

// The end of a demo: the marker last, or the marker and a footer whose directory ends the
// file; a "PWAD" among the tics that is no footer does not hide one after it.
TEST(RecordedDemo, AFinishedDemoEndsWithItsMarkerOrAFooterThatEndsTheFile) {
    const std::string footer = Footer("-complevel 9");
    const struct {
        const char* name;
        std::string tail;
        bool finished;
    } cases[] = {
        {"nothing", "", false},
        {"the marker", "tics\x80", true},
        {"cut short", "tics", false},
        {"the marker and a footer", "tics\x80" + footer, true},
        {"a footer without the marker before it", "tics" + footer, false},
        {"a footer and a byte more", "tics\x80" + footer + "x", false},
        {"a footer cut short", "tics\x80" + footer.substr(0, footer.size() - 1), false},
        {"a footer's header alone", "tics\x80" + footer.substr(0, 11), false},
        {"tics that read \\x80PWAD, then the footer",
         "\x80PWAD" + Le32(1) + Le32(0) + "tics\x80" + footer, true},
        {"the footer's start cut off the tail", footer.substr(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndsLikeAFinishedDemo(c.tail), c.finished);
    }
}

}  // namespace

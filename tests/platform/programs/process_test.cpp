#include "platform/programs/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// OutputOf keeps both its limits: the time, whether the program goes on with its output
// open or closed, and the bytes, whatever one read brings.
TEST(OutputOf, KeepsItsLimitsOfTimeAndBytes) {
    const struct {
        const char* name;
        const char* script;
        size_t limitBytes;
        const char* output;
    } cases[] = {
        {"ends", "printf 'one\\ntwo\\n'", 100, "one\ntwo\n"},
        {"more than the limit", "head -c 5000 /dev/zero | tr '\\0' x", 10, "xxxxxxxxxx"},
        {"output closed, then slow", "exec >&-; exec sleep 3", 100, ""},
        {"output open, slow", "echo early; exec sleep 3", 100, ""},
    };
    constexpr int kLimitMs = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(platform::OutputOf({"/bin/sh", "-c", c.script}, kLimitMs, c.limitBytes),
                  c.output);
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kLimitMs + 500));
    }
}

}  // namespace

#include "platform/programs/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "harness/harness.h"
#include "platform/programs/leftovers.h"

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

namespace {

bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Nothing a program asked a question of leaves stays: what it started goes with it,
// whether it answered and ended or was ended at its time limit, in its group or in a
// session of its own.
TEST(OutputOf, LeavesNothingRunning) {
    platform::PrepareToRunPrograms();
    const harness::TempTree tree;
    const std::string pidFile = tree.Host("pid");
    const struct {
        const char* name;
        std::string script;
        bool answers;
    } cases[] = {
        {"at its time limit", "sleep 1010 & echo $! > " + pidFile + "; exec sleep 10", false},
        {"answered", "setsid sleep 1011 >/dev/null 2>&1 & echo $! > " + pidFile + "; echo yes",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::OutputOf({"/bin/sh", "-c", c.script}, 500, 100),
                  c.answers ? "yes\n" : "");
        const pid_t child = std::stoi(tree.ReadFile("pid"));
        EXPECT_FALSE(Alive(child));
        if (Alive(child)) kill(child, SIGKILL);
    }
}

}  // namespace

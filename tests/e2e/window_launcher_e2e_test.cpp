// The desktop's launcher, warpdeck-window, opening each terminal it knows at 80 x 25 with
// Warpdeck's own words passed on as words: what a stand-in of that terminal was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

struct Opened {
    const char* terminal;
    const char* options;  // its arguments before the launcher's own, one a line
};

const Opened kTerminals[] = {
    {"xterm", "-geometry\n80x25\n-e\n"},
    {"urxvt", "-geometry\n80x25\n-e\n"},
    {"st", "-g\n80x25\n-e\n"},
    {"gnome-terminal", "--geometry=80x25\n--\n"},
    {"konsole", "-p\nTerminalColumns=80\n-p\nTerminalRows=25\n-e\n"},
    {"kitty",
     "-o\nremember_window_size=no\n-o\ninitial_window_width=80c\n-o\n"
     "initial_window_height=25c\n"},
    {"xfce4-terminal", "--geometry=80x25\n-x\n"},
    {"mate-terminal", "--geometry=80x25\n-x\n"},
    {"lxterminal", "--geometry=80x25\n-e\n"},
    {"qterminal", "-e\n"},  // takes no size: Warpdeck asks the window to grow
};

TEST(WindowLauncher, EachTerminalIsOpenedAtTheScreensSizeWithTheWordsAsTheyWere) {
    const std::string launcher =
        std::filesystem::path(harness::WarpdeckBinary()).parent_path() / "warpdeck-window";
    ASSERT_EQ(access(launcher.c_str(), X_OK), 0) << launcher;
    for (const Opened& t : kTerminals) {
        harness::TempTree tree;
        // The stand-in writes its arguments a line each, and where the infocmp of a
        // machine without xterm-256color would be asked, there is none.
        const std::string stand =
            tree.WriteFile(std::string("bin/") + t.terminal,
                           "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > \"$OPENED\"\n");
        chmod(stand.c_str(), 0755);
        const auto ran = harness::RunCommand(
            {"/bin/sh", launcher, "two words", "-x"}, tree.path(),
            {"PATH=" + tree.Host("bin") + ":/usr/bin:/bin", "TERMINAL=" + std::string(t.terminal),
             "OPENED=" + tree.Host("opened")});
        EXPECT_EQ(ran.status, 0) << t.terminal << ": " << ran.output;
        const std::string self = std::filesystem::canonical(launcher).string();
        std::string options = t.options;
        if (std::string(t.terminal) == "xterm" &&
            system("infocmp xterm-256color >/dev/null 2>&1") == 0) {
            options = "-geometry\n80x25\n-tn\nxterm-256color\n-e\n";
        }
        EXPECT_EQ(tree.Exists("opened") ? tree.ReadFile("opened") : "",
                  options + self + "\n--in-window\ntwo words\n-x\n")
            << t.terminal;
    }
}

}  // namespace

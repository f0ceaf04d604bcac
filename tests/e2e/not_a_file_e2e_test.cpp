// Names that stand for no file, in real terminals: a WARPDECK.CFG that is a pipe, a link
// to one or a link to /dev/zero ends the run at once with the reason, and parameter files
// like that are not found; nothing is waited on, read without end or deleted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"
#include "harness/harness.h"

namespace {

using e2e::TmuxSession;

constexpr const char* kConfig =
    "VERSION 3.7 CONFIGURATION "
    "FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n";

class NotAFileE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        tree.MakeDir("c/START");
        const std::string game = tree.WriteFile("c/GAMES/DOOM2/DOOM2", "#!/bin/sh\nexit 0\n");
        chmod(game.c_str(), 0755);
        ASSERT_EQ(mkfifo(tree.Host("c/fifo").c_str(), 0600), 0);
    }

    std::string Command() const {
        return "cd " + e2e::ShellQuote(tree.Host("c/START")) + " && env -u WARPDECK_HOME " +
               "LANG=C.UTF-8 WARPDECK_DRIVE_C=" + e2e::ShellQuote(tree.Host("c")) + " " +
               e2e::ShellQuote(WARPDECK_BINARY) + " 2>" + e2e::ShellQuote(tree.Host("stderr")) +
               "; echo \"exit=$?\"; echo finished; exec sleep 600";
    }

    bool IsFifo(const std::string& relative) const {
        struct stat st {};
        return stat(tree.Host(relative).c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

    harness::TempTree tree;
};

TEST_F(NotAFileE2e, AConfigurationThatIsNoFileEndsTheRunAndStaysAsItWas) {
    const std::string config = tree.Host("c/START/WARPDECK.CFG");
    const struct {
        const char* what;
        const char* target;  // a link to it; none: the pipe itself in its place
    } cases[] = {{"a pipe", nullptr}, {"a link to a pipe", "../fifo"}, {"/dev/zero", "/dev/zero"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config);
        ASSERT_EQ(c.target ? symlink(c.target, config.c_str()) : mkfifo(config.c_str(), 0600), 0);
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
        session.SendText(" ");
        ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
        EXPECT_NE(session.Capture().find("exit=1"), std::string::npos) << session.Capture();
        EXPECT_EQ(tree.ReadFile("stderr"),
                  "warpdeck: open C:\\START\\WARPDECK.CFG (" + config + "): not a regular file\n");
        EXPECT_EQ(std::filesystem::is_symlink(config), c.target != nullptr);
        EXPECT_TRUE(c.target != nullptr || IsFifo("c/START/WARPDECK.CFG"));
    }
    EXPECT_TRUE(IsFifo("c/fifo"));
}

// Read from the options menu: the pipe is not waited on and /dev/zero is not read without
// end; each is a file not found, and after a key the prompt comes back.
TEST_F(NotAFileE2e, AParameterFileThatIsNoFileIsNotFound) {
    tree.WriteFile("c/START/WARPDECK.CFG", kConfig);
    ASSERT_EQ(symlink("../../fifo", tree.Host("c/GAMES/DOOM2/PIPE.PAR").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host("c/GAMES/DOOM2/ZERO.PAR").c_str()), 0);
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    // "Other options.", then "Read a command line parameter file.".
    session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Read a command line parameter file.")) << session.Capture();
    session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    const std::string prompt = "to load (/D to search for *.PAR, or ENTER to exit)";
    ASSERT_TRUE(session.WaitForText(prompt)) << session.Capture();
    for (const char* name : {"pipe", "zero"}) {
        SCOPED_TRACE(name);
        session.SendText(name);
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText(" Cannot find file. ")) << session.Capture();
        session.SendText("x");  // the message waits for a key
        ASSERT_TRUE(session.WaitFor([&](const std::string& screen) {
            return screen.find(" Cannot find file. ") == std::string::npos &&
                   screen.find(prompt) != std::string::npos;
        })) << session.Capture();
    }
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("Return to main menu.")) << session.Capture();
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("c/GAMES/DOOM2/PIPE.PAR")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("c/GAMES/DOOM2/ZERO.PAR")));
    EXPECT_TRUE(IsFifo("c/fifo"));
}

}  // namespace

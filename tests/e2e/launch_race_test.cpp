// Ctrl+C and Ctrl+\ typed at random moments around the launch of a game that ends at once:
// the real program in a pseudo-terminal, the keys sent while the terminal is handed to the
// game and as it is taken back. They must reach the game only; Warpdeck goes on to its exit
// screen (or, for a game they ended, the failed game's line) and ends there, never through
// its signal handlers.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What Warpdeck's signal handlers write first: CAN, then the colours reset.
constexpr std::string_view kSignalRestore = "\030\033[0m";

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    std::string output;
    int status = 0;
    bool exited = false;

    // Reads what the program wrote for up to `wait`; true when `text` has appeared.
    bool ReadUntil(std::string_view text, std::chrono::milliseconds wait) {
        const Clock::time_point end = Clock::now() + wait;
        while (output.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }

    // One read of the program's output within `ms`; false at its end or the time's.
    bool ReadSome(int ms) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, ms) <= 0) return false;
        char buffer[8192];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    void Send(std::string_view bytes) const {
        ssize_t ignored = write(master, bytes.data(), bytes.size());
        (void)ignored;
    }

    // True once the program has ended (its status kept), reading what it left.
    bool Exited() {
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            while (ReadSome(0)) {
            }
        }
        return exited;
    }

    // Waits for the program to end, reading its output meanwhile.
    bool WaitExit(std::chrono::milliseconds wait) {
        const Clock::time_point end = Clock::now() + wait;
        while (Clock::now() < end) {
            if (Exited()) return true;
            ReadSome(5);
        }
        return false;
    }

    ~PtyRun() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (master >= 0) close(master);
    }
};

class LaunchRace : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.MakeDir("c/START");
        const std::string game = tree.WriteFile(
            "c/GAMES/DOOM2/DOOM2", "#!/bin/sh\n[ -n \"$1\" ] && sleep \"0.00$RACE_DELAY\"\n");
        chmod(game.c_str(), 0755);
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
    }

    // Starts the program in a pseudo-terminal of 80 x 25 in cooked mode, as a shell
    // leaves it, in the start directory on drive C.
    void Start(PtyRun& run, int delay) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        const char* binary = harness::WarpdeckBinary().c_str();
        run.pid = forkpty(&run.master, nullptr, nullptr, &size);
        ASSERT_GE(run.pid, 0);
        if (run.pid == 0) {
            if (chdir(tree.Host("c/START").c_str()) != 0) _exit(127);
            setenv("WARPDECK_DRIVE_C", tree.Host("c").c_str(), 1);
            // Its home is the start directory, which holds the configuration.
            unsetenv("WARPDECK_HOME");
            setenv("TERM", "xterm", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("RACE_DELAY", std::to_string(delay).c_str(), 1);
            execl(binary, binary, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    harness::TempTree tree;
};

TEST_F(LaunchRace, InterruptsAroundALaunchReachTheGameOnly) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const char interrupts[] = {'\003', '\034'};
    constexpr int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
        PtyRun pty;
        Start(pty, static_cast<int>(random() % 10));
        ASSERT_TRUE(pty.ReadUntil("to configure.", 10s)) << pty.output;
        pty.Send(" ");
        ASSERT_TRUE(pty.ReadUntil("Run Doom II now.", 10s)) << pty.output;
        pty.output.clear();
        pty.Send("\r");
        // Interrupts over the next few milliseconds: while the game runs, as it ends and as
        // the terminal is taken back.
        const Clock::time_point start = Clock::now();
        const auto within = std::chrono::microseconds(random() % 30000);
        while (Clock::now() - start < within) {
            pty.Send(std::string(1, interrupts[random() % 2]));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            pty.ReadSome(0);
        }
        // Then the exit screen, and a key to end it (the terminal's echo of the keys typed
        // in its normal mode may land inside a line, but the closing line blinks anew).
        // A Ctrl+C read after the terminal was taken back is Warpdeck's own and ends it
        // cleanly with 130. A game that a Ctrl+C or Ctrl+\ ended is a failed game: its
        // line asks for a key, and the run ends with 3.
        const Clock::time_point end = Clock::now() + 5s;
        // A run that a Ctrl+C already ended shows neither and waits no longer.
        while (Clock::now() < end && pty.output.find("PLEASE PLEASE") == std::string::npos &&
               pty.output.find("Press a key.") == std::string::npos && !pty.Exited()) {
            pty.ReadSome(50);
        }
        pty.Send("q");
        ASSERT_TRUE(pty.WaitExit(10s)) << pty.output;
        EXPECT_EQ(pty.output.find(kSignalRestore), std::string::npos) << pty.output;
        ASSERT_TRUE(WIFEXITED(pty.status)) << WTERMSIG(pty.status);
        const int status = WEXITSTATUS(pty.status);
        EXPECT_TRUE(status == 0 || status == 3 || status == 130) << status << pty.output;
    }
}

}  // namespace

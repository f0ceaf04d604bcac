// The real binary as a command-line program: its options, its refusal to start without a
// terminal, and a home that lies on no drive. Each case runs it as a child process with
// the streams a user's shell would give it, and reads back its status, standard output
// and standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using namespace std::chrono_literals;

enum class Input { DevNull, Pipe, Terminal };
enum class Output { Pipe, DevFull, Terminal };

struct Streams {
    Input in = Input::DevNull;
    Output out = Output::Pipe;
};

// A variable to set, or with no value to unset.
using Variable = std::pair<std::string, std::optional<std::string>>;

struct ChildRun {
    int status = -1;       // the exit status, or -1 when it did not end in time
    std::string out;       // what reached standard output (the terminal's screen for a pty)
    std::string err;       // standard error
    bool modeKept = true;  // the terminal's mode afterwards is the mode before
};

// Everything `fd` holds until its writer is gone.
std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 0) <= 0) break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Runs the binary with these arguments and streams, the environment changed by
// `variables`, in `directory` (when given). Standard error is always a pipe.
ChildRun RunBinary(const std::vector<std::string>& args, Streams streams,
                   const std::vector<Variable>& variables, const std::string& directory = {}) {
    int master = -1;
    int slave = -1;
    if (streams.in == Input::Terminal || streams.out == Output::Terminal) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
    }
    termios before{};
    if (master >= 0) tcgetattr(master, &before);
    int errPipe[2];
    int outPipe[2];
    int inPipe[2];
    if (pipe(errPipe) != 0 || pipe(outPipe) != 0 || pipe(inPipe) != 0) return {};

    const char* binary = harness::WarpdeckBinary().c_str();
    const pid_t pid = fork();
    if (pid == 0) {
        const int nullFd = open("/dev/null", O_RDONLY);
        const int fullFd = open("/dev/full", O_WRONLY);
        dup2(streams.in == Input::DevNull ? nullFd
             : streams.in == Input::Pipe  ? inPipe[0]
                                          : slave,
             STDIN_FILENO);
        dup2(streams.out == Output::Pipe      ? outPipe[1]
             : streams.out == Output::DevFull ? fullFd
                                              : slave,
             STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (const auto& [name, value] : variables) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(binary)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary, argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    close(outPipe[1]);
    close(inPipe[0]);
    close(inPipe[1]);  // a pipe with nothing in it, as from `true |`
    if (slave >= 0) close(slave);

    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.err = Drain(errPipe[0]);
    run.out = Drain(master >= 0 && streams.out == Output::Terminal ? master : outPipe[0]);
    if (master >= 0) {
        termios after{};
        tcgetattr(master, &after);
        run.modeKept = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
                       after.c_oflag == before.c_oflag;
        close(master);
    }
    close(errPipe[0]);
    close(outPipe[0]);
    return run;
}

const std::string kHint = "Try 'warpdeck --help' for more information.\n";

TEST(Options, EachCaseHasItsStatusAndItsOutput) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string outStart;  // what standard output begins with
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: warpdeck [DOOM | DOOM2 | HERETIC | HEXEN]\n", ""},
        {{"-h"}, 0, "Usage: warpdeck [DOOM | DOOM2 | HERETIC | HEXEN]\n", ""},
        {{"--version"}, 0, std::string("warpdeck ") + WARPDECK_VERSION + "\n", ""},
        {{"-V"}, 0, std::string("warpdeck ") + WARPDECK_VERSION + "\n", ""},
        {{"--bogus"}, 2, "", "warpdeck: unknown option '--bogus'\n" + kHint},
        {{"--HELP"}, 2, "", "warpdeck: unknown option '--HELP'\n" + kHint},
        {{"-"}, 2, "", "warpdeck: unknown option '-'\n" + kHint},
        // Shown as typed, but no escape sequence or broken byte reaches the terminal.
        {{"-\x1b]0;title\x07\xff"},
         2,
         "",
         "warpdeck: unknown option '-\\x1b]0;title\\x07\\xff'\n" + kHint},
        // An unknown option wins wherever it stands.
        {{"doom2", "-x", "--help"}, 2, "", "warpdeck: unknown option '-x'\n" + kHint},
        // A known option beside other words would leave them unused.
        {{"--help", "extra"}, 2, "", "warpdeck: '--help' takes no other arguments\n" + kHint},
        {{"doom2", "-V"}, 2, "", "warpdeck: '-V' takes no other arguments\n" + kHint},
        {{"-h", "--version"}, 2, "", "warpdeck: '-h' takes no other arguments\n" + kHint},
        {{"--setup", "doom2"}, 2, "", "warpdeck: '--setup' takes no other arguments\n" + kHint},
        {{"--help", "--setup"}, 2, "", "warpdeck: '--help' takes no other arguments\n" + kHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const ChildRun run = RunBinary(c.args, {Input::DevNull, Output::Pipe}, {});
        EXPECT_EQ(run.status, c.status);
        if (c.outStart.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        }
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Options, HelpSaysWhereTheConfigurationLivesAndHowToChooseIt) {
    const harness::TempTree tree;
    const ChildRun run = RunBinary({"--help"}, {}, {{"WARPDECK_HOME", tree.path()}});
    EXPECT_EQ(run.status, 0);
    for (const std::string& text :
         {std::string("$WARPDECK_HOME"), std::string("the current directory, when it holds"),
          std::string("$XDG_CONFIG_HOME/warpdeck, or ~/.config/warpdeck"),
          tree.path() + " (from WARPDECK_HOME)", std::string("-V, --version"),
          std::string("warpdeck --setup\n"), std::string("drive W is Warpdeck's data directory"),
          std::string("man warpdeck\n")}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    // A home linked from inside drive C to elsewhere is named by the way through C.
    const harness::TempTree elsewhere;
    std::filesystem::create_symlink(elsewhere.path(), tree.Host("START"));
    const ChildRun linked = RunBinary(
        {"--help"}, {}, {{"WARPDECK_DRIVE_C", tree.path()}, {"WARPDECK_HOME", tree.Host("START")}});
    EXPECT_NE(linked.out.find("  " + tree.Host("START") + " (from WARPDECK_HOME)"),
              std::string::npos)
        << linked.out;
}

TEST(Options, AWriteErrorEndsWithStatusOne) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const ChildRun run = RunBinary({option}, {Input::DevNull, Output::DevFull}, {});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "warpdeck: write error: No space left on device\n");
    }
}

TEST(NoTerminal, IsRefusedWithStatusTwoBeforeTheTerminalIsTouched) {
    const std::string why = ": Warpdeck is a full-screen program and needs a terminal";
    const struct {
        const char* name;
        Streams streams;
        std::optional<std::string> term;
        std::string err;
    } cases[] = {
        {"</dev/null",
         {Input::DevNull, Output::Pipe},
         "xterm",
         "warpdeck: standard input is not a terminal" + why + "\n"},
        {"a pipe",
         {Input::Pipe, Output::Pipe},
         "xterm",
         "warpdeck: standard input is not a terminal" + why + "\n"},
        {">file",
         {Input::Terminal, Output::Pipe},
         "xterm",
         "warpdeck: standard output is not a terminal" + why + "\n"},
        {"TERM=dumb",
         {Input::Terminal, Output::Terminal},
         "dumb",
         "warpdeck: TERM is 'dumb'" + why + " that can move its cursor and show colours\n"},
        {"TERM unset",
         {Input::Terminal, Output::Terminal},
         std::nullopt,
         "warpdeck: TERM is not set" + why + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A game name is the command tail, not an option: it changes nothing here.
        const ChildRun run = RunBinary({"doom2"}, c.streams, {{"TERM", c.term}});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.modeKept);
    }
}

TEST(Home, OnNoDriveIsRefusedAndNotMade) {
    const harness::TempTree tree;
    const std::string driveC = tree.MakeDir("c");
    const ChildRun run = RunBinary({}, {Input::Terminal, Output::Terminal},
                                   {{"TERM", "xterm"},
                                    {"WARPDECK_HOME", std::nullopt},
                                    {"XDG_CONFIG_HOME", tree.Host("xdg")},
                                    {"WARPDECK_DRIVE_C", driveC}},
                                   driveC);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The drives the user has mapped follow drive C.
    const std::string start = "warpdeck: the directory for WARPDECK.CFG, " +
                              tree.Host("xdg/warpdeck") +
                              " (from XDG_CONFIG_HOME), lies on no DOS drive (C: " + driveC;
    const std::string end =
        "); set WARPDECK_HOME to a directory on one, or map a drive over it with "
        "WARPDECK_DRIVE_C ... WARPDECK_DRIVE_Z\n";
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_NE(run.err.find(end, start.size()), std::string::npos) << run.err;
    EXPECT_FALSE(tree.Exists("xdg"));
    EXPECT_TRUE(run.modeKept);
}

}  // namespace

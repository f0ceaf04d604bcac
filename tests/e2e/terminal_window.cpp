/*
 * Starts a terminal emulator as a child process on an X display and drives its window by running
 * xdotool for each key, pointer move and button. The constructor forks the program, has xdotool
 * find its visible window, reads the window's pixel size and puts the pointer over it; if one of
 * these steps fails, window_ is left empty and shown() is false. MoveTo turns cells into pixels
 * with that size, and clicks and presses go through it first. The destructor ends the child and
 * reaps it.
 */
#include "e2e/terminal_window.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "e2e/tmux_session.h"
#include "harness/run_command.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kPath = "/usr/bin:/bin";
const std::string kXdotool = "/usr/bin/xdotool";

// The search goes on after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would never end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

bool TerminalEmulatorAvailable(const TerminalEmulator& terminal) {
    const std::string program = std::string("/usr/bin/") + terminal.program;
    return XDisplayAvailable() && access(program.c_str(), X_OK) == 0 &&
           (!terminal.insideScreen || access("/usr/bin/screen", X_OK) == 0);
}

std::vector<std::string> TerminalCommand(const TerminalEmulator& terminal,
                                         const std::string& command, int columns, int rows,
                                         const std::vector<std::string>& extra) {
    // A full path, as execve in TerminalWindow does not search PATH.
    std::vector<std::string> argv{std::string("/usr/bin/") + terminal.program};
    for (const std::string& option : terminal.options) {
        argv.push_back(Replaced(Replaced(option, "{COLUMNS}", std::to_string(columns)), "{ROWS}",
                                std::to_string(rows)));
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Must follow the options: the terminal takes what comes after -e as the command to run.
    argv.push_back("-e");
    if (terminal.insideScreen) {
        // No user's .screenrc, and no message at start that waits.
        argv.insert(argv.end(), {"/usr/bin/screen", "-q", "-c", "/dev/null"});
    }
    argv.insert(argv.end(), {"/bin/sh", "-c", command});
    return argv;
}

TerminalWindow::TerminalWindow(const XDisplay& display, const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment, int columns, int rows)
    : environment_{"PATH=" + kPath, "DISPLAY=" + display.name()}, columns_(columns), rows_(rows) {
    // The caller's entries go to the terminal only; environment_ keeps just PATH and DISPLAY for
    // the later xdotool runs.
    std::vector<std::string> env = environment_;
    env.insert(env.end(), environment.begin(), environment.end());

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setsid();
        execve(args[0], args.data(), envp.data());
        // Reached only if execve failed; _exit keeps the child from running the test's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    if (pid_ < 0) {
        // Not left at -1, which kill() would take as every process it may signal.
        pid_ = 0;
        return;
    }
    // The search goes by pid_, so a launcher started in the terminal's place has to become it by
    // exec, which keeps the pid.
    const auto found = harness::RunCommand(
        {kXdotool, "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)}, "/",
        environment_, 20s);
    if (found.status != 0) return;
    const std::string window = found.output.substr(0, found.output.find('\n'));
    const auto geometry =
        harness::RunCommand({kXdotool, "getwindowgeometry", "--shell", window}, "/", environment_);
    std::istringstream lines(geometry.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width_ = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height_ = std::stoi(line.substr(7));
    }
    if (width_ <= 0 || height_ <= 0) return;
    // Set before MoveTo, which names the window to xdotool, and cleared again if the pointer
    // cannot be put there.
    window_ = window;
    if (!MoveTo(rows_ / 2, columns_ / 2)) window_.clear();
}

TerminalWindow::~TerminalWindow() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A child that has ended but is not yet reaped counts as gone here, so waitpid below is still
    // needed to free its pid.
    if (!WaitUntilGone(pid_, 5s)) kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

bool TerminalWindow::Running() const {
    return pid_ > 0 && ProcessRunning(pid_);
}

bool TerminalWindow::Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{kXdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::RunCommand(argv, "/", environment_).status == 0;
}

bool TerminalWindow::Key(const std::string& key) const {
    return Xdotool({"key", key});
}

// Rows and columns count from 1, so the middle of cell n lies 2n - 1 half cells in. With 80
// columns in 484 pixels, column 10 gives 484 * 19 / 160 = 57. Multiplying before the integer
// division keeps the fraction of a cell's width.
bool TerminalWindow::MoveTo(int row, int column) const {
    // The middle of the cell; the window is the screen's cells and a border of a few pixels
    // that the division leaves within the cell.
    const int x = width_ * (2 * column - 1) / (2 * columns_);
    const int y = height_ * (2 * row - 1) / (2 * rows_);
    return Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
}

bool TerminalWindow::Click(int row, int column, int button) const {
    return MoveTo(row, column) && Xdotool({"click", std::to_string(button)});
}

// The button stays down until ReleaseButton, which does not move the pointer first.
bool TerminalWindow::PressButton(int row, int column, int button) const {
    return MoveTo(row, column) && Xdotool({"mousedown", std::to_string(button)});
}

bool TerminalWindow::ReleaseButton(int button) const {
    return Xdotool({"mouseup", std::to_string(button)});
}

}  // namespace e2e

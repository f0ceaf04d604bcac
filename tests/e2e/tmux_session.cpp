/*
 * Runs a shell command in a tmux server on a socket of its own, and watches processes through
 * /proc. Each TmuxSession request runs the tmux client through Run and takes its answer from the
 * client's output. The free functions read a process's state, children and byte counts, and the
 * waits poll such readings until they hold or a deadline passes. The constructor notes the
 * server's pid and socket path, which the shutdown needs to wait for the server and remove its
 * socket file.
 */
#include "e2e/tmux_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// A status of -1 means that the program was not started or was ended by a signal; 127 is what the
// child gives when exec fails.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a program with these arguments (no shell) and collects its standard output.
CommandResult Run(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go, or read() would never see the end of the
    // output.
    close(out[1]);
    CommandResult result;
    char buffer[4096];
    ssize_t n;
    // Read to the end before waitpid: a child with more output than the pipe holds would otherwise
    // block in write and never exit.
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The pid keeps test processes running at once apart, the counter the sessions within one:
// warpdeck-e2e-4242-0, then warpdeck-e2e-4242-1.
std::string UniqueSocket() {
    static std::atomic<int> counter{0};
    return "warpdeck-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// A zombie counts as not running, so a wait for the end does not depend on the parent reaping it.
// The state letter stands two characters after the last ')': in "42 (a) b) S 1" that is S, though
// the name holds a parenthesis too.
bool ProcessRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

bool TmuxAvailable() {
    return Run({"tmux", "-V"}).status == 0;
}

// Within single quotes the shell takes everything literally but the quote itself, so each one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Scans the whole of /proc for processes whose parent is `pid`. One that ends during the scan is
// skipped, as its stat can no longer be read.
std::vector<pid_t> ChildProcesses(pid_t pid) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...; comm may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == pid) children.push_back(std::stoi(name));
    }
    closedir(proc);
    return children;
}

// rchar counts what read calls returned from files as well as from the terminal, so only the
// difference between two readings tells of input. 0 also stands for a count that could not be
// read.
uint64_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.rfind("rchar:", 0) == 0) return std::stoull(line.substr(6));
    }
    return 0;
}

// Depth first, each child before its own descendants; `root` itself is not checked, and 0 means
// none was found.
pid_t FindProcessRunning(pid_t root, const std::string& executable) {
    for (const pid_t child : ChildProcesses(root)) {
        std::error_code error;
        const auto exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
        // The exe link holds the resolved path, so `executable` must be given without symbolic
        // links. When the link cannot be read, the search still goes on below that child.
        if (!error && exe == executable) return child;
        if (const pid_t below = FindProcessRunning(child, executable)) return below;
    }
    return 0;
}

char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// The condition is checked before the deadline, so it is tried at least once, even with a timeout
// of zero, and once more after the last sleep.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool WaitUntilGone(pid_t pid, std::chrono::milliseconds timeout) {
    return WaitUntil([pid] { return !ProcessRunning(pid); }, timeout);
}

uint64_t VoluntarySwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    constexpr std::string_view kField = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        // Matched at the start of the line, as nonvoluntary_ctxt_switches: contains the same
        // words.
        if (line.starts_with(kField)) return std::stoull(line.substr(kField.size()));
    }
    return 0;
}

// Both have to hold: the count shows that the input was taken in, and state S that the process
// sleeps again, as it does while waiting for more. `before` must be read before the input is sent;
// with 120 before and a count of 3, the wait needs 123 or more.
bool WaitUntilRead(pid_t pid, uint64_t before, uint64_t count, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return BytesRead(pid) >= before + count && ProcessState(pid) == 'S'; },
                     timeout);
}

std::vector<std::string> CommandLineOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    // Each argument ends with a NUL, so empty arguments are kept as well.
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}

TmuxSession::TmuxSession(const std::string& shellCommand, int columns, int rows)
    : socket_(UniqueSocket()) {
    // No configuration file, so nobody's tmux settings change the pane.
    const CommandResult result =
        Run({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
             std::to_string(columns), "-y", std::to_string(rows), "/bin/sh", "-c", shellCommand});
    started_ = result.status == 0;
    if (started_) {
        Tmux({"set-option", "-g", "status", "off"});
        // Asked while the server runs, since nothing can answer once it is killed.
        socketPath_ = Format("#{socket_path}");
        const std::string server = Format("#{pid}");
        serverPid_ = server.empty() ? 0 : std::stoi(server);
    }
}

TmuxSession::~TmuxSession() {
    if (!started_) return;
    KillServer();
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

// killed_ lets this be called ahead of the destructor, whose own call then does nothing.
void TmuxSession::KillServer() {
    if (killed_) return;
    killed_ = true;
    Tmux({"kill-server"});
    // The server leaves its socket file behind; it goes once the server has.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    // tmux detaches its server from the client that starts it, so its end is polled for rather
    // than waited for as a child's. An unknown pid (0) skips the wait.
    while (serverPid_ > 0 && ProcessRunning(serverPid_) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
}

// The socket name in each call picks this session's server and no other. The exit status is
// dropped, so a failed request looks like empty output.
std::string TmuxSession::Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return Run(args).output;
}

// Without -l, tmux looks each argument up as a key name, so "Enter" is the key; SendText sends the
// letters themselves.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

void TmuxSession::SendText(std::string_view text) {
    // After "--", a text that begins with '-' is no option of tmux's.
    Tmux({"send-keys", "-l", "--", std::string(text)});
}

void TmuxSession::Resize(int columns, int rows) {
    Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-H"};
    // Unsigned, so that a byte from 0x80 up gives two digits: a negative char would be widened to
    // ffffffe9 and cut short in the buffer.
    for (unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        args.emplace_back(hex);
    }
    Tmux(args);
}

std::string TmuxSession::Capture(bool escapes) const {
    return escapes ? Tmux({"capture-pane", "-p", "-e"}) : Tmux({"capture-pane", "-p"});
}

// Rows count from 1; a row outside the captured screen gives an empty string.
std::string TmuxSession::Row(int row) const {
    std::istringstream lines(Capture());
    std::string line;
    for (int i = 1; std::getline(lines, line); ++i) {
        if (i == row) return line;
    }
    return {};
}

std::string TmuxSession::Format(const std::string& format) const {
    std::string value = Tmux({"display-message", "-p", format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

pid_t TmuxSession::PanePid() const {
    const std::string pid = Format("#{pane_pid}");
    return pid.empty() ? 0 : std::stoi(pid);
}

// FIONREAD gives the bytes queued in the pane's terminal that its program has not read yet. 0 also
// stands for a terminal that could not be opened or asked.
size_t TmuxSession::UnreadInput() const {
    // Opened only to ask: never as the test's controlling terminal, never read.
    const int tty = open(Format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (tty < 0) return 0;
    int unread = 0;
    if (ioctl(tty, FIONREAD, &unread) != 0) unread = 0;
    close(tty);
    return static_cast<size_t>(unread);
}

// Each round hands `ready` a fresh capture. The deadline is looked at only between rounds, so a
// slow capture can make the wait run past `timeout`.
bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& ready,
                          std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready(Capture())) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The capture has a line break after each row, so a text that wraps at the pane's edge is not
// found.
bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) const {
    return WaitFor(
        [text](const std::string& screen) { return screen.find(text) != std::string::npos; },
        timeout);
}

}  // namespace e2e

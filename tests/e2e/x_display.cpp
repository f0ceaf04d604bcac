/*
 * Starts a private Xvfb as a child process and drives windows on it by running xdotool once per
 * action. The constructor blocks until the server reports its display number through a pipe; that
 * number becomes the name that TypeInto passes as DISPLAY. The destructor stops the child, so the
 * object must outlive the programs shown on it.
 */
#include "e2e/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "harness/run_command.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kPath = "/usr/bin:/bin";
const std::string kXvfb = "/usr/bin/Xvfb";
const std::string kXdotool = "/usr/bin/xdotool";

}  // namespace

bool XDisplayAvailable() {
    return access(kXvfb.c_str(), X_OK) == 0 && access(kXdotool.c_str(), X_OK) == 0;
}

XDisplay::XDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
        // The server picks a free display and writes its number to the pipe.
        dup2(fds[1], 3);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(kXvfb.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten",
              "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec failed; leaving ends the child's hold on the pipe, so the parent
        // reads end of file and the name stays empty.
        _exit(127);
    }
    // With the parent's write end open, a server that died early would never show as end of file.
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        // Zero keeps the destructor from calling kill with -1, which would signal every process it
        // may.
        server_ = 0;
        return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    // The ten seconds apply to each byte, not the whole number; "5\n" gives ":5".
    while (poll(&ready, 1, 10000) > 0) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

XDisplay::~XDisplay() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    int status = 0;
    while (waitpid(server_, &status, 0) < 0 && errno == EINTR) {
    }
}

bool XDisplay::TypeInto(pid_t pid, const std::vector<std::string>& keys,
                        std::chrono::milliseconds pause) const {
    const std::vector<std::string> env = {"PATH=" + kPath, "DISPLAY=" + name_};
    const auto found = harness::RunCommand(
        {kXdotool, "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)}, "/", env,
        20s);
    if (found.status != 0) return false;
    // Several windows may match, one id per line; the first is taken.
    const std::string window = found.output.substr(0, found.output.find('\n'));
    if (harness::RunCommand({kXdotool, "mousemove", "--window", window, "20", "20"}, "/", env)
            .status != 0) {
        return false;
    }
    // One key at a time, as a person types: chained in one xdotool call, keys that open a
    // menu and act in it arrive before the engine has drawn it, and are lost.
    for (const std::string& key : keys) {
        std::this_thread::sleep_for(pause);
        // "type:idkfa" types idkfa, while "Return" is pressed as a key.
        const bool text = key.rfind("type:", 0) == 0;
        const std::vector<std::string> argv =
            text ? std::vector<std::string>{kXdotool, "type", key.substr(5)}
                 : std::vector<std::string>{kXdotool, "key", key};
        if (harness::RunCommand(argv, "/", env).status != 0) return false;
    }
    return true;
}

}  // namespace e2e

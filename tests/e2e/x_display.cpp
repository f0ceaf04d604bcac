#include "e2e/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "harness/run_command.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kPath = "/usr/bin:/bin";
const std::string kXvfb = "/usr/bin/Xvfb";
const std::string kXdotool = "/usr/bin/xdotool";

// The screen is still when no more than this many pixels have changed for this long: about
// three of the engines' tics (35 a second), so that a wipe, which moves every tic, is never
// still for it, while it fits between the blinks of a menu's cursor. A level's blinking
// light may go on meanwhile.
constexpr size_t kStillPixels = 64;
constexpr auto kStillFor = 80ms;

// The screen's pixels as the server keeps them in its file, in X's window dump format: a
// header whose first word is its size, and a colour map of the header's 20th word entries of
// 12 bytes, before the pixels of 32 bits. Empty when the file cannot be read.
std::string ReadScreen(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size < 100) return {};
    std::string dump(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(dump.data(), size);
    if (!in) return {};
    const auto word = [&dump](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(dump[at + i]);
        return static_cast<size_t>(value);
    };
    const size_t pixels = word(0) + word(19 * 4) * 12;
    return pixels < dump.size() ? dump.substr(pixels) : std::string();
}

// How many pixels differ between two reads of the screen, compared a row of 640 at a time
// first, so that the rows that stayed the same cost one comparison each.
size_t PixelsChanged(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    constexpr size_t kRow = 640 * 4;
    size_t changed = 0;
    for (size_t row = 0; row < a.size(); row += kRow) {
        const size_t length = std::min(kRow, a.size() - row);
        if (std::memcmp(a.data() + row, b.data() + row, length) == 0) continue;
        for (size_t i = row; i + 4 <= row + length; i += 4) {
            if (std::memcmp(a.data() + i, b.data() + i, 4) != 0) ++changed;
        }
    }
    return changed;
}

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
        execl(kXvfb.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-fbdir",
              screenDir_.path().c_str(), "-nolisten", "tcp", "-noreset",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        server_ = 0;
        return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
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

void XDisplay::WaitUntilDrawn(std::chrono::milliseconds timeout) const {
    const std::string path = screenDir_.path() + "/Xvfb_screen0";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string screen = ReadScreen(path);
        // Each pixel's three colour bytes, the fourth left out.
        for (size_t at = 0; at + 3 < screen.size(); at += 4) {
            if (screen[at] != 0 || screen[at + 1] != 0 || screen[at + 2] != 0) return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

bool XDisplay::WaitUntilSettled(std::chrono::milliseconds timeout) const {
    const std::string path = screenDir_.path() + "/Xvfb_screen0";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string before = ReadScreen(path);
    auto stillSince = std::chrono::steady_clock::now();
    for (;;) {
        std::this_thread::sleep_for(10ms);
        const auto now = std::chrono::steady_clock::now();
        std::string screen = ReadScreen(path);
        if (screen.empty() || PixelsChanged(before, screen) > kStillPixels) {
            before = std::move(screen);
            stillSince = now;
        } else if (now - stillSince >= kStillFor) {
            return true;
        }
        if (now >= deadline) return false;
    }
}

bool XDisplay::TypeInto(pid_t pid, const std::vector<std::string>& keys) const {
    const std::vector<std::string> env = {"PATH=" + kPath, "DISPLAY=" + name_};
    const auto found = harness::RunCommand(
        {kXdotool, "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)}, "/", env,
        20s);
    if (found.status != 0) return false;
    const std::string window = found.output.substr(0, found.output.find('\n'));
    if (harness::RunCommand({kXdotool, "mousemove", "--window", window, "20", "20"}, "/", env)
            .status != 0) {
        return false;
    }
    // A window still black has not begun to read keys (Crispy Doom's first frames): the
    // first key waits for something drawn, a while at most, as a screen may stay dark.
    WaitUntilDrawn(5s);
    // One key at a time, once the screen is still: a key that comes while the engine wipes
    // the screen into its level is lost (Woof drops it).
    for (const std::string& key : keys) {
        if (!WaitUntilSettled(10s)) return false;
        const bool text = key.rfind("type:", 0) == 0;
        const std::vector<std::string> argv =
            text ? std::vector<std::string>{kXdotool, "type", key.substr(5)}
                 : std::vector<std::string>{kXdotool, "key", key};
        if (harness::RunCommand(argv, "/", env).status != 0) return false;
    }
    return true;
}

}  // namespace e2e

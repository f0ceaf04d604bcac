// A real terminal emulator (xterm, rxvt-unicode, GNU screen in xterm) on an X server of the
// test's own, running a command, with keys, pointer moves and button presses sent to its
// window through the X server as a user gives them (XTEST, which every terminal takes).
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/x_display.h"

namespace e2e {

// A terminal emulator, and how it is told to open at a size and run a command.
struct TerminalEmulator {
    const char* name;     // for the test's name
    const char* program;  // looked for in /usr/bin
    // The words before the size and the command: with `columns` and `rows` in them as
    // {COLUMNS} and {ROWS}, then "-e" and the command's words.
    std::vector<std::string> options;
    bool insideScreen;  // the command runs in GNU screen inside the terminal
};

// Its name in a test's messages.
inline void PrintTo(const TerminalEmulator& terminal, std::ostream* out) {
    *out << terminal.name;
}

// Installed here, with GNU screen for those that run inside it.
bool TerminalEmulatorAvailable(const TerminalEmulator& terminal);

// The command line that starts `terminal` at `columns` x `rows` running `command` (a shell
// line), with `extra` options before the command.
std::vector<std::string> TerminalCommand(const TerminalEmulator& terminal,
                                         const std::string& command, int columns = 80,
                                         int rows = 25, const std::vector<std::string>& extra = {});

class TerminalWindow {
  public:
    // Runs `argv` (a terminal emulator, or what starts one in its place) on `display` with
    // `environment` ("NAME=value") added to PATH and DISPLAY, and finds its window; its
    // cells are taken to be `columns` x `rows`.
    TerminalWindow(const XDisplay& display, const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, int columns = 80, int rows = 25);
    ~TerminalWindow();
    TerminalWindow(const TerminalWindow&) = delete;
    TerminalWindow& operator=(const TerminalWindow&) = delete;

    // The window was found and the pointer put over it (a server without a window manager
    // gives the keyboard to the window under the pointer).
    bool shown() const { return !window_.empty(); }
    pid_t pid() const { return pid_; }
    bool Running() const;

    // xdotool's key names ("Return", "alt+Down").
    bool Key(const std::string& key) const;
    // The pointer to the middle of a cell of a screen of 80 x 25 from the window's top left.
    bool MoveTo(int row, int column) const;
    // xdotool's buttons: 1 left, 3 right.
    bool Click(int row, int column, int button) const;
    bool PressButton(int row, int column, int button) const;
    bool ReleaseButton(int button) const;

  private:
    bool Xdotool(const std::vector<std::string>& args) const;

    std::vector<std::string> environment_;  // for xdotool: PATH and DISPLAY
    pid_t pid_ = 0;
    std::string window_;
    int width_ = 0;  // the window's size in pixels
    int height_ = 0;
    int columns_ = 80;
    int rows_ = 25;
};

}  // namespace e2e

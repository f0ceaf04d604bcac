// An X server of the test's own (Xvfb, on a free display) for engines that must show a
// window to be played, and synthetic key presses sent to such a window (xdotool).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

// Xvfb and xdotool can be run here.
bool XDisplayAvailable();

class XDisplay {
  public:
    XDisplay();  // started on a display no other server holds
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool started() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N", for DISPLAY

    // Waits for a window of process `pid`, puts the pointer over it (a server without a
    // window manager gives the keyboard to the window under the pointer) and presses
    // `keys` there, xdotool's key names, `pause` apart as a person would; a key
    // "type:TEXT" types TEXT. True when xdotool did it all.
    bool TypeInto(pid_t pid, const std::vector<std::string>& keys,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(300)) const;

  private:
    pid_t server_ = 0;
    std::string name_;
};

}  // namespace e2e

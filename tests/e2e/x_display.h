// An X server of the test's own (Xvfb, on a free display) for engines that must show a
// window to be played, and synthetic key presses sent to such a window (xdotool), each once
// the screen has settled.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness/harness.h"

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
    // `keys` there, xdotool's key names, each once the screen has settled as a person
    // would wait for it; a key "type:TEXT" types TEXT. True when xdotool did it all and the
    // screen settled before each key.
    bool TypeInto(pid_t pid, const std::vector<std::string>& keys) const;

  private:
    // Waits until something but black is on the screen, or the time is over.
    void WaitUntilDrawn(std::chrono::milliseconds timeout) const;
    // Waits until the screen has stood still for a moment: no more than a few pixels (a
    // blinking light of the level) changed over about three of the engines' tics. The
    // server's only window is the engine's, so its screen is the window's contents.
    bool WaitUntilSettled(std::chrono::milliseconds timeout) const;

    harness::TempTree screenDir_;  // where the server keeps its screen in a file (-fbdir)
    pid_t server_ = 0;
    std::string name_;
};

}  // namespace e2e

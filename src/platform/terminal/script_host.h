// The headless backend: the terminal replaced by a script of input events. Each event is
// handed out when the program waits for input with nothing pending, in order; when the
// script is used up and the program waits again, the run stops with ScriptEnded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/input.h"

namespace platform {

// Where the mouse is and which buttons are held, in driver pixels.
struct ScriptedMouse {
    int x = 0;
    int y = 0;
    uint8_t buttons = 0;  // kLeftButton, kRightButton, kMiddleButton
};

struct ScriptEvent {
    enum class Kind {
        Key,    // `key` holds a DOS key: one character, or a zero and a scan code
        Mouse,  // `mouse`: the mouse is there now, with these buttons held; handed out as
                // the reports a terminal sends for it (a release, a press, or a move)
        Tick,   // time passes: a timed wait ends without input
    };
    Kind kind = Kind::Key;
    std::string key;
    ScriptedMouse mouse;
};

// Thrown when the program waits for input after the last scripted event.
struct ScriptEnded {};
// Thrown in place of exiting the process when the program ends.
struct ProgramEnded {
    int status = 0;
    std::string message;
};

// Installs the headless backend with this script.
void UseScriptHost(std::vector<ScriptEvent> events);
// Events not yet handed out.
size_t ScriptEventsLeft();
// Called each time the program waits for input, before the next event is handed out: the
// moment between two steps of a run, where a test can check what must always hold.
void SetScriptObserver(void (*observer)());

}  // namespace platform

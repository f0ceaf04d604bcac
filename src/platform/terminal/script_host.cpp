/*
 * Replays scripted events as console input: HandOut, installed as the backend's wait, moves events
 * from a process-wide queue into the console's own until one ends the wait, and throws when the
 * script runs dry.
 */
#include "platform/terminal/script_host.h"

#include <deque>

namespace platform {

namespace {

std::deque<ScriptEvent> gScript;
void (*gObserver)() = nullptr;

bool HandOut(int timeoutMs) {
    for (;;) {
        // Runs before the empty check, so the observer also sees the state just before
        // ScriptEnded, and runs again after a tick that an untimed wait skips.
        if (gObserver != nullptr) gObserver();
        if (gScript.empty()) throw ScriptEnded{};
        ScriptEvent event = std::move(gScript.front());
        gScript.pop_front();
        switch (event.kind) {
            case ScriptEvent::Kind::Key:
                QueueKey(event.key);
                return true;
            case ScriptEvent::Kind::Mouse:
                QueueMouseReport(event.mouse);
                return true;
            case ScriptEvent::Kind::Tick:
                // A wait without a time limit sleeps through the tick.
                if (timeoutMs >= 0) return false;
                break;
        }
    }
}

void NoFlush() {}
void NoTerminal() {}
void ThrowEnd(int status, const std::string& message) {
    throw ProgramEnded{status, message};
}

}  // namespace

void UseScriptHost(std::vector<ScriptEvent> events) {
    // Replaces whatever is left of an earlier script; the observer stays set.
    gScript.assign(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    SetBackend(Backend{HandOut, NoFlush, NoTerminal, NoTerminal, ThrowEnd});
}

void SetScriptObserver(void (*observer)()) {
    gObserver = observer;
}

size_t ScriptEventsLeft() {
    return gScript.size();
}

}  // namespace platform

#include "platform/terminal/script_host.h"

#include <deque>

namespace platform {

namespace {

std::deque<ScriptEvent> gScript;
void (*gObserver)() = nullptr;
uint8_t gButtons = 0;  // the buttons the last scripted mouse event held

// The reports of a terminal for the mouse now at `mouse`: the buttons let go, then those
// pressed, or a move when no button changed.
void QueueScriptedMouse(const ScriptedMouse& mouse) {
    const auto released = static_cast<uint8_t>(gButtons & ~mouse.buttons);
    const auto pressed = static_cast<uint8_t>(mouse.buttons & ~gButtons);
    gButtons = mouse.buttons;
    using Kind = MouseReport::Kind;
    if (released != 0) QueueMouseReport({Kind::Release, mouse.x, mouse.y, released});
    if (pressed != 0) QueueMouseReport({Kind::Press, mouse.x, mouse.y, pressed});
    if (released == 0 && pressed == 0) QueueMouseReport({Kind::Move, mouse.x, mouse.y, 0});
}

bool HandOut(int timeoutMs) {
    for (;;) {
        if (gObserver != nullptr) gObserver();
        if (gScript.empty()) throw ScriptEnded{};
        ScriptEvent event = std::move(gScript.front());
        gScript.pop_front();
        switch (event.kind) {
            case ScriptEvent::Kind::Key:
                QueueKey(event.key);
                return true;
            case ScriptEvent::Kind::Mouse:
                QueueScriptedMouse(event.mouse);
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
    gScript.assign(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    gButtons = 0;
    SetBackend(Backend{HandOut, NoFlush, NoTerminal, NoTerminal, ThrowEnd});
}

void SetScriptObserver(void (*observer)()) {
    gObserver = observer;
}

size_t ScriptEventsLeft() {
    return gScript.size();
}

}  // namespace platform

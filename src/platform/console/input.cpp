#include "platform/console/input.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <deque>

#include "platform/console/cp437.h"
#include "platform/console/screen.h"

namespace platform {

namespace {

struct InputQueues {
    std::deque<char> keys;          // DOS key characters, extended keys as 0 + scan
    std::deque<MouseReport> mouse;  // reports not yet applied to the driver
    uint64_t arrivals = 0;          // keys and reports queued so far
    int idlePolls = 0;              // polls in a row that found nothing
    uint64_t screenAtLastPoll = 0;  // screen generation seen by the last idle poll
    bool ctrlCIsAKey = false;       // Ctrl+C is queued as a key rather than ending the run
};

InputQueues gInput;

// The queue must not be empty: callers test for waiting input first.
template <typename T>
T TakeFirst(std::deque<T>& queue) {
    assert(!queue.empty());
    T first = queue.front();
    queue.pop_front();
    return first;
}

void NoFlush() {}
bool NoInput(int) {
    return false;
}
void NoTerminal() {}
void ExitDirectly(int status, const std::string&) {
    std::exit(status);
}

Backend gBackend{NoInput, NoFlush, NoTerminal, NoTerminal, ExitDirectly};

}  // namespace

void SetBackend(const Backend& backend) {
    gBackend = backend;
}
const Backend& CurrentBackend() {
    return gBackend;
}

void QueueKey(std::string_view dosKey) {
    for (char c : dosKey) gInput.keys.push_back(c);
    ++gInput.arrivals;
}

void QueueMouseReport(const MouseReport& report) {
    // Moves that nobody has read yet are merged, so a screen that reads only keys does
    // not collect them; presses and releases are always kept.
    const bool move = report.kind == MouseReport::Kind::Move;
    if (move && !gInput.mouse.empty() && gInput.mouse.back().kind == MouseReport::Kind::Move) {
        gInput.mouse.back() = report;
    } else {
        gInput.mouse.push_back(report);
    }
    ++gInput.arrivals;
}

bool KeyWaiting() {
    return !gInput.keys.empty();
}

char TakeKeyChar() {
    return TakeFirst(gInput.keys);
}

bool MouseReportWaiting() {
    return !gInput.mouse.empty();
}

MouseReport TakeMouseReport() {
    return TakeFirst(gInput.mouse);
}

void IdlePoll() {
    const uint64_t generation = Screen().generation;
    if (gInput.idlePolls > 0 && generation == gInput.screenAtLastPoll) {
        WaitForInput();
        gInput.idlePolls = 0;
    } else {
        ++gInput.idlePolls;
    }
    gInput.screenAtLastPoll = Screen().generation;
}

void NoteInputSeen() {
    gInput.idlePolls = 0;
}

void WaitForInput() {
    const uint64_t seen = gInput.arrivals;
    while (gInput.arrivals == seen) {
        gBackend.flush();
        gBackend.waitForInput(-1);
    }
}

void Flush() {
    gBackend.flush();
}

void EndProgram(int status, const std::string& message) {
    // Whatever the message holds, no byte of it may act on the user's terminal; it may
    // be several lines.
    std::string printable;
    size_t start = 0;
    while (start <= message.size()) {
        const size_t end = std::min(message.find('\n', start), message.size());
        if (start > 0) printable += '\n';
        printable += Utf8ToPrintable(std::string_view(message).substr(start, end - start));
        start = end + 1;
    }
    gBackend.endProgram(status, printable);
    std::abort();  // a backend's end never comes back
}

bool CtrlCIsAKey() {
    return gInput.ctrlCIsAKey;
}

CtrlCAsAKey::CtrlCAsAKey() : before_(gInput.ctrlCIsAKey) {
    gInput.ctrlCIsAKey = true;
}

CtrlCAsAKey::~CtrlCAsAKey() {
    gInput.ctrlCIsAKey = before_;
}

void ResetInput() {
    gInput = InputQueues{};
}

}  // namespace platform

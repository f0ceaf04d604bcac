// The seam between the DOS facilities and what stands behind them (a real terminal or a
// test script), and the queues of input that the keyboard and the mouse driver read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The buttons as the status call's BX has them.
inline constexpr uint8_t kLeftButton = 1;
inline constexpr uint8_t kRightButton = 2;
inline constexpr uint8_t kMiddleButton = 4;
inline constexpr uint8_t kAllButtons = kLeftButton | kRightButton | kMiddleButton;

// One mouse report, in driver pixels (8 per cell), not clamped: the pointer moved there,
// or buttons were pressed or released there. The buttons held follow presses and releases
// only: a move never changes them, whatever the terminal said about the buttons with it.
struct MouseReport {
    enum class Kind : uint8_t { Move, Press, Release };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    uint8_t buttons = 0;  // a press or a release: which buttons

    bool operator==(const MouseReport&) const = default;
};

// What a backend offers. The real one talks to the terminal; the headless one hands out
// scripted events.
struct Backend {
    // Blocks until input has been queued (true) or `timeoutMs` has passed (false; a
    // negative timeout never passes).
    bool (*waitForInput)(int timeoutMs) = nullptr;
    // Makes the output show the current screen. Called before every wait for input.
    void (*flush)() = nullptr;
    // Hands the terminal, in the mode it had at start, to a child program, and takes it back.
    void (*releaseTerminal)() = nullptr;
    void (*reclaimTerminal)() = nullptr;
    // Ends the run: restores the terminal, writes `message` (if any) as one line to
    // standard error, and exits with `status`. Never returns.
    void (*endProgram)(int status, const std::string& message) = nullptr;
    // The controlling terminal whose foreground process group is Warpdeck's, for a child
    // program to be given the foreground of while it runs; -1 when there is none.
    int (*foregroundTerminal)() = nullptr;
    // The terminal Warpdeck runs in, watched for a hang-up while a child program has it;
    // -1 (or no function) when there is none.
    int (*terminalDescriptor)() = nullptr;
};

void SetBackend(const Backend& backend);
const Backend& CurrentBackend();

// Queued by the backend as input arrives, in order. A DOS key is one character, or two
// for an extended key (a zero and the scan code).
void QueueKey(std::string_view dosKey);
void QueueMouseReport(const MouseReport& report);

bool KeyWaiting();
// Takes one character from the key queue; the queue must not be empty.
char TakeKeyChar();
bool MouseReportWaiting();
MouseReport TakeMouseReport();

// Called by a poll (InKey, a mouse status read) that found nothing of its kind waiting.
// Programs poll in loops; the second poll in a row that finds nothing, with no change on
// the screen in between, blocks until new input arrives, so a waiting menu costs no CPU
// and nothing the program can observe changes.
void IdlePoll();
// Notes that a poll found input, which ends a run of idle polls.
void NoteInputSeen();
// Waits until new input arrives (blocking reads); flushes first.
void WaitForInput();

// Flushes the output now (before running a child, while its output arrives).
void Flush();
// Ends the run with `status`; `message`, UTF-8 (DOS texts in it already converted, as
// DescribeError does), goes to standard error with control bytes escaped; its lines are
// separated by LF.
[[noreturn]] void EndProgram(int status, const std::string& message = {});

// Ctrl+C ends the run, as DOS's break ends a program, except while a command waits for a
// key at a point where DOS lets Ctrl+C end just that command (the listing's page prompt):
// there the backend queues it as this key.
inline constexpr char kCtrlCKey = 3;
bool CtrlCIsAKey();
// Ctrl+C comes as kCtrlCKey for as long as this lives.
class CtrlCAsAKey {
  public:
    CtrlCAsAKey();
    ~CtrlCAsAKey();
    CtrlCAsAKey(const CtrlCAsAKey&) = delete;
    CtrlCAsAKey& operator=(const CtrlCAsAKey&) = delete;

  private:
    bool before_;
};

// Empties the queues and the idle count. For tests and start-up.
void ResetInput();

}  // namespace platform

// Running a real program in a terminal for end-to-end tests: a tmux server of its own with
// one pane of a fixed size, keys and raw bytes sent to it, and its screen read back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// tmux can be run here.
bool TmuxAvailable();

// `text` quoted for /bin/sh.
std::string ShellQuote(std::string_view text);

// Alive and not a zombie: a daemon's parent here may never reap it.
bool ProcessRunning(pid_t pid);

// The processes whose parent is `pid`.
std::vector<pid_t> ChildProcesses(pid_t pid);

// The state letter of /proc/PID/stat (R running, S sleeping, T stopped, Z a zombie); 0 when
// the process is gone.
char ProcessState(pid_t pid);

// Asks `ready` every few milliseconds until it holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = 10s);

// Waits until process `pid` has gone (or is a zombie); true when it went in time.
bool WaitUntilGone(pid_t pid, std::chrono::milliseconds timeout);

// How often process `pid`'s main thread has gone to sleep of its own accord
// (voluntary_ctxt_switches): each wake-up from a wait adds one.
uint64_t VoluntarySwitches(pid_t pid);

// The bytes process `pid` has read so far, from any file (rchar of /proc/PID/io).
uint64_t BytesRead(pid_t pid);
// Waits until process `pid` has read at least `count` bytes more than `before` and sleeps
// again, waiting for more: what was sent to it has been taken in and acted on.
bool WaitUntilRead(pid_t pid, uint64_t before, uint64_t count,
                   std::chrono::milliseconds timeout = 10s);

// The first process below `root`, at any depth, that runs the program `executable` (its
// canonical path); 0 when there is none.
pid_t FindProcessRunning(pid_t root, const std::string& executable);

// The arguments of a running process, argv[0] first.
std::vector<std::string> CommandLineOf(pid_t pid);
// The value of variable `name` in a running process's environment as it started.
std::optional<std::string> EnvironmentOf(pid_t pid, const std::string& name);

class TmuxSession {
  public:
    // Starts a detached server on a socket of its own, with one pane of `columns` x `rows`
    // running `shellCommand` through /bin/sh.
    explicit TmuxSession(const std::string& shellCommand, int columns = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }

    // Ends the server, which closes the pane's terminal as closing a window does.
    void KillServer();

    // tmux key names ("Up", "Escape", "Enter", "C-c") or literal text.
    void SendKeys(const std::vector<std::string>& keys);
    void SendText(std::string_view text);
    // Resizes the window; the program gets SIGWINCH.
    void Resize(int columns, int rows);
    // Exactly these bytes, as a terminal would send them (mouse reports, odd sequences).
    void SendBytes(std::string_view bytes);

    // The pane's screen as text, one line per row; with `escapes`, colours as SGR.
    std::string Capture(bool escapes = false) const;
    // Row `row` (from 1) of the screen.
    std::string Row(int row) const;
    // A tmux format for the pane, such as "#{mouse_any_flag}".
    std::string Format(const std::string& format) const;
    pid_t PanePid() const;
    // The bytes sent to the pane that its program has not read yet (its terminal's input
    // queue).
    size_t UnreadInput() const;

    // Polls the screen until `ready` holds for it or the time is up; true when it held.
    bool WaitFor(const std::function<bool(const std::string& screen)>& ready,
                 std::chrono::milliseconds timeout = 10s) const;
    bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = 10s) const;

  private:
    std::string Tmux(std::vector<std::string> args) const;

    std::string socket_;      // the server's name (-L)
    std::string socketPath_;  // its socket file
    pid_t serverPid_ = 0;
    bool started_ = false;
    bool killed_ = false;
};

}  // namespace e2e

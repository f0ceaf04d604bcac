// Test harness: scripted input for the headless backend, temporary drives with real files,
// stand-in game programs, and reading back what the user would see.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen.h"
#include "platform/terminal/script_host.h"

namespace harness {

// DOS keys as the keyboard delivers them.
namespace key {
inline const std::string kUp("\0H", 2);
inline const std::string kDown("\0P", 2);
inline const std::string kLeft("\0K", 2);
inline const std::string kRight("\0M", 2);
inline const std::string kPgUp("\0I", 2);
inline const std::string kPgDn("\0Q", 2);
inline const std::string kHome("\0G", 2);
inline const std::string kEnd("\0O", 2);
inline const std::string kF1("\0;", 2);
inline const std::string kF3("\0=", 2);
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
}  // namespace key

enum Button : unsigned { kNone = 0, kLeft = 1, kRight = 2, kMiddle = 4 };

// A list of input events, built in the order the user would give them.
class Script {
  public:
    Script& Key(std::string_view dosKey);
    // Each character of `text` as a key of its own.
    Script& Type(std::string_view text);
    // `text` and Enter.
    Script& Line(std::string_view text);
    Script& Enter() { return Key(key::kEnter); }
    Script& Esc() { return Key(key::kEsc); }
    Script& Up() { return Key(key::kUp); }
    Script& Down() { return Key(key::kDown); }
    // Mouse reports in driver pixels, or at the top left of a cell (1-based).
    Script& MouseAt(int x, int y, unsigned buttons = kNone);
    Script& MouseAtCell(int row, int column, unsigned buttons = kNone);
    Script& Press(int x, int y, unsigned buttons = kLeft) { return MouseAt(x, y, buttons); }
    Script& Release(int x, int y) { return MouseAt(x, y, kNone); }
    // A press and a release at one place.
    Script& Click(int x, int y, unsigned buttons = kLeft);
    Script& ClickCell(int row, int column, unsigned buttons = kLeft);
    // Time passes (a timed wait ends without input).
    Script& Tick();
    // The events of another script after these.
    Script& Then(const Script& more);

    std::vector<platform::ScriptEvent> events;
};

// Puts the host layer into its start state on the headless backend with this script:
// blank screen, empty queues, mouse driver reset, no drives.
void StartHeadless(const Script& script);

// A temporary directory tree, removed when the object goes.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return root_; }
    // `relative` uses '/'; returns the host path.
    std::string MakeDir(std::string_view relative) const;
    std::string WriteFile(std::string_view relative, std::string_view content) const;
    std::string ReadFile(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    std::string Host(std::string_view relative) const;
    // Makes `relative` with `make` (given its host path) so that it is born after `older`:
    // made again until the clock has moved on, so that which of two files came first never
    // rests on inode numbers alone.
    void MakeYoungerThan(std::string_view older, std::string_view relative,
                         const std::function<void(const std::string& hostPath)>& make) const;

  private:
    std::string root_;
};

// A tmpfs mounted over `dir` for as long as the object lives (tests may run as root), or
// why it could not be: a small disk to fill, or a read-only one (MS_RDONLY).
class ScopedTmpfs {
  public:
    ScopedTmpfs(const std::string& dir, const char* options, unsigned long flags = 0);
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

  private:
    std::string dir_;
    bool mounted_ = false;
    std::string why_;
};

// A small shell script standing in for a game: it records its arguments (one per line),
// its working directory and its standard input ("TTY" when that is a terminal) in
// `recordDir` as NAME.args, NAME.cwd and NAME.stdin, and prints one line.
std::string MakeStandInGame(const std::string& hostDir, const std::string& name,
                            const std::string& recordDir);

struct GameRecord {
    bool ran = false;
    std::vector<std::string> args;
    std::string cwd;
    std::string stdinText;
};
GameRecord ReadGameRecord(const std::string& recordDir, const std::string& name);

// Reading the screen.
std::string Row(int row);
std::string Text(int row, int column, int length);
int Fg(int row, int column);
int Bg(int row, int column);
unsigned char Ch(int row, int column);
// True when every cell of the span holds `ch` in fg on bg.
bool SpanIs(int row, int fromColumn, int toColumn, unsigned char ch, int fg, int bg);
// The whole screen as 25 lines, for failure messages.
std::string Dump();

}  // namespace harness

/*
 * Builds scripted input, sets the platform layer up with it, keeps real files in a temporary tree,
 * and reads back the screen and what a started program recorded. A Script only gathers events;
 * StartHeadless hands them to the script host, after which the reading functions look at the
 * emulated screen. MakeStandInGame and ReadGameRecord meet only in the files of the record
 * directory, so both need the same directory and name.
 */
#include "harness/harness.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "ui/mouse.h"

namespace harness {

namespace fs = std::filesystem;

Script& Script::Key(std::string_view dosKey) {
    // The whole string is one event, so a two-byte key such as kDown, a NUL and a letter, stays
    // together; Type would split it in two.
    platform::ScriptEvent event;
    event.kind = platform::ScriptEvent::Kind::Key;
    event.key = std::string(dosKey);
    events.push_back(std::move(event));
    return *this;
}

Script& Script::Type(std::string_view text) {
    for (char c : text) Key(std::string(1, c));
    return *this;
}

Script& Script::Line(std::string_view text) {
    return Type(text).Enter();
}

Script& Script::MouseAt(int x, int y, unsigned buttons) {
    platform::ScriptEvent event;
    event.kind = platform::ScriptEvent::Kind::Mouse;
    event.mouse = platform::ScriptedMouse{x, y, static_cast<uint8_t>(buttons)};
    events.push_back(std::move(event));
    return *this;
}

Script& Script::MouseAtCell(int row, int column, unsigned buttons) {
    // Cells count from 1 and are 8 pixels wide and high: row 16, column 37 gives x 288, y 120.
    return MouseAt(8 * (column - 1), 8 * (row - 1), buttons);
}

Script& Script::Click(int x, int y, unsigned buttons) {
    return MouseAt(x, y, buttons).MouseAt(x, y, kNone);
}

Script& Script::ClickCell(int row, int column, unsigned buttons) {
    return Click(8 * (column - 1), 8 * (row - 1), buttons);
}

Script& Script::Tick() {
    platform::ScriptEvent event;
    event.kind = platform::ScriptEvent::Kind::Tick;
    events.push_back(std::move(event));
    return *this;
}

Script& Script::Then(const Script& more) {
    // `more` must be another script, as a vector cannot insert a range of itself.
    events.insert(events.end(), more.events.begin(), more.events.end());
    return *this;
}

void StartHeadless(const Script& script) {
    // The drives are gone after this call, so a test sets up its own afterwards.
    platform::CloseAllFiles();
    platform::ResetScreen();
    platform::ResetInput();
    platform::ResetMouseDriver();
    ResetMouseReadings();
    platform::ResetDrives();
    platform::ResumeReadingAhead();
    platform::UseScriptHost(script.events);
}

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "warpdeck-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs the string's own buffer.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
}

TempTree::~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string TempTree::Host(std::string_view relative) const {
    return relative.empty() ? root_ : root_ + "/" + std::string(relative);
}

std::string TempTree::MakeDir(std::string_view relative) const {
    const std::string host = Host(relative);
    fs::create_directories(host);
    return host;
}

std::string TempTree::WriteFile(std::string_view relative, std::string_view content) const {
    const std::string host = Host(relative);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << content;
    return host;
}

std::string TempTree::ReadFile(std::string_view relative) const {
    // A missing file gives an empty string, just like an empty one; Exists tells them apart.
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {

// When a file was born, in nanoseconds; its last status change where no birth is kept.
long long BornAt(const std::string& path) {
    // stx_mask tells whether the file system filled in the birth time. A link's own times are
    // taken, not its target's.
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &sx) != 0)
        return -1;
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

void TempTree::MakeYoungerThan(std::string_view older, std::string_view relative,
                               const std::function<void(const std::string&)>& make) const {
    const long long before = BornAt(Host(older));
    const std::string path = Host(relative);
    // A birth time stays with the file, so writing it anew would not help: it is removed and made
    // again until its time is later. `make` has to leave something at the path, or the loop does
    // not end.
    for (;;) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        make(path);
        if (BornAt(path) > before) return;
        std::filesystem::remove_all(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TempTree::Exists(std::string_view relative) const {
    return fs::exists(Host(relative));
}

ScopedTmpfs::ScopedTmpfs(const std::string& dir, const char* options, unsigned long flags)
    : dir_(dir) {
    if (mount("tmpfs", dir.c_str(), "tmpfs", flags, options) == 0) {
        mounted_ = true;
    } else {
        why_ = std::strerror(errno);
    }
}

ScopedTmpfs::~ScopedTmpfs() {
    // MNT_DETACH takes the mount out of the tree at once, even if something in it is still open.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

std::string MakeStandInGame(const std::string& hostDir, const std::string& name,
                            const std::string& recordDir) {
    const std::string path = hostDir + "/" + name;
    const std::string record = recordDir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The .args file is emptied before the arguments are added, so it exists even after a run
    // without any, and ReadGameRecord takes its presence as proof of the run. The paths stand in
    // single quotes and so must not hold one.
    out << "#!/bin/sh\n"
        << ": > '" << record << ".args'\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << ".args'; done\n"
        << "pwd > '" << record << ".cwd'\n"
        << "if [ -t 0 ]; then echo TTY > '" << record << ".stdin'; else cat > '" << record
        << ".stdin'; fi\n"
        << "echo " << name << " ran\n";
    // Closed before anyone starts it: the text must be written out, and Linux refuses to execute a
    // file that is open for writing.
    out.close();
    chmod(path.c_str(), 0755);
    return path;
}

GameRecord ReadGameRecord(const std::string& recordDir, const std::string& name) {
    GameRecord result;
    const std::string record = recordDir + "/" + name;
    std::ifstream args(record + ".args");
    if (!args) return result;
    result.ran = true;
    // One argument per line, so one with a line break in it would come back as two.
    for (std::string line; std::getline(args, line);) result.args.push_back(line);
    std::ifstream cwd(record + ".cwd");
    std::getline(cwd, result.cwd);
    std::ifstream in(record + ".stdin", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.stdinText = text.str();
    return result;
}

std::string Row(int row) {
    return platform::RowText(row);
}

std::string Text(int row, int column, int length) {
    return platform::RowText(row, column, length);
}

int Fg(int row, int column) {
    return platform::AttrFg(platform::CellAt(row, column).attr);
}
int Bg(int row, int column) {
    return platform::AttrBg(platform::CellAt(row, column).attr);
}
unsigned char Ch(int row, int column) {
    return platform::CellAt(row, column).ch;
}

bool SpanIs(int row, int fromColumn, int toColumn, unsigned char ch, int fg, int bg) {
    // Both ends count, and a span whose end lies before its start is true without a look at the
    // screen.
    for (int c = fromColumn; c <= toColumn; ++c) {
        if (Ch(row, c) != ch || Fg(row, c) != fg || Bg(row, c) != bg) return false;
    }
    return true;
}

std::string Dump() {
    std::string out;
    for (int r = 1; r <= platform::kScreenRows; ++r) {
        out += (r < 10 ? " " : "") + std::to_string(r) + "|" + Row(r) + "|\n";
    }
    return out;
}

}  // namespace harness

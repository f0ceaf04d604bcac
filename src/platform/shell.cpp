/*
 * Runs one DOS command line and, if it names a batch file, the lines of that file. RunLine handles
 * blanks, "@", labels and echoing; RunCommand then chooses between a pipe from ECHO, a drive
 * change, a built-in command and a program. A batch file is not run where it is found: it travels
 * back as a BatchCall through RunCommand and RunLine to ShellRun or RunBatch, which goes on with
 * it. Errors become lines on the screen, and a DosError that a command lets through ends that line
 * but not the batch. The echo state is shared by all of them and starts afresh with each ShellRun.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/programs.h"
#include "platform/screen.h"

namespace platform {

namespace {

// What a command gets besides its arguments.
struct Context {
    std::optional<std::string> standardInput;  // set when the line was piped from ECHO
};

// A batch file to go on with: on DOS a batch file run from a batch file takes its place.
struct BatchCall {
    std::string hostPath;
    // Kept with the file, so every program the batch starts gets the same piped input.
    Context context;
};

struct ShellState {
    bool echoOn = true;  // ECHO ON/OFF; each command line starts with it on, as COMMAND /C
};

ShellState gShell;

constexpr int kPageLines = kScreenRows - 1;  // a page of DIR /P leaves a row for the prompt
// An 8.3 directory name in brackets takes at most 14 characters, which leaves two blanks between
// fields.
constexpr int kWideField = 16;
constexpr int kWideFields = kScreenColumns / kWideField;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Changes ASCII letters only; bytes from 80h up pass through, whatever the locale.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Upper(c);
    return out;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Quotes have no meaning here. Runs of blanks give no empty words, which lets ParseMove look at
// the first character of each word unchecked.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    text = TrimLeft(text);
    while (!text.empty()) {
        size_t end = 0;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        words.emplace_back(text.substr(0, end));
        text = TrimLeft(text.substr(end));
    }
    return words;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool IsDriveSpec(std::string_view text) {
    return text.size() == 2 && IsLetter(text[0]) && text[1] == ':';
}

std::string Capitalized(std::string text) {
    if (!text.empty()) text[0] = Upper(text[0]);
    return text;
}

// "1234567" as DOS shows byte counts: "1,234,567".
std::string WithThousands(long long value) {
    std::string digits = std::to_string(value);
    // Works from the right so that the positions still to come stay valid: seven digits get commas
    // at 4 and then 1. Stopping above 0 keeps "123" from becoming ",123".
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<size_t>(i), ",");
    }
    return digits;
}

// Text already wider than the field is kept whole, not cut.
std::string PadRight(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string PadLeft(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string EchoStateText() {
    return gShell.echoOn ? "ECHO is on." : "ECHO is off.";
}

// A DOS path followed by a name: "C:\GAMES" and "PARMS.BAT" give "C:\GAMES\PARMS.BAT".
std::string JoinDos(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // Nothing goes after a bare colon: "C:" and "X" give "C:X", still relative to the drive's
    // current directory, where a backslash would make it the root. An empty directory leaves the
    // name alone.
    if (!path.empty() && !IsSeparator(path.back()) && path.back() != ':') path += '\\';
    return path + std::string(name);
}

std::string HostBaseName(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

bool StatPath(const std::string& hostPath, struct stat& st) {
    return stat(hostPath.c_str(), &st) == 0;
}

// ---- DIR ----------------------------------------------------------------------------

// Writes the lines of a listing; with /P it stops each time a screenful has gone by.
class Pager {
  public:
    explicit Pager(bool pause) : pause_(pause) {}

    void Line(std::string_view text) {
        // The rows the text will fill: 80 characters make one, 81 make two, and an empty line
        // still counts as one.
        const int rows =
            std::max<int>(1, static_cast<int>((text.size() + kScreenColumns - 1) / kScreenColumns));
        // Checked before the line is written, so the prompt does not split a line that takes two
        // rows.
        if (pause_ && lines_ + rows > kPageLines) {
            PrintText("Press any key to continue . . .");
            if (ReadKeyChar() == '\0') ReadKeyChar();  // an extended key is one key
            PrintLine("");
            lines_ = 0;
        }
        PrintLine(text);
        lines_ += rows;
    }

  private:
    bool pause_;
    int lines_ = 0;
};

struct DirRequest {
    bool wide = false;
    bool pause = false;
    std::string path;   // as typed, "" for the current directory
    std::string error;  // set when the arguments are wrong
};

// Takes the words in order and stops at the first error, which the caller must look at before the
// other fields. "C:\GAMES/W/P" in one word gives the path and both switches.
DirRequest ParseDir(std::string_view args) {
    DirRequest request;
    for (const std::string& word : SplitAtBlanks(args)) {
        std::string_view rest = word;
        // A path may carry switches right after it: "C:\GAMES/W".
        const size_t slash = rest.find('/');
        // A word without a slash gives npos here, so the whole word is taken as the path. Only a
        // word that begins with "/" has no path part.
        if (slash != 0) {
            const std::string_view path = rest.substr(0, std::min(slash, rest.size()));
            if (!request.path.empty()) {
                request.error = "Too many parameters - " + std::string(path);
                return request;
            }
            request.path = std::string(path);
            rest.remove_prefix(path.size());
        }
        while (!rest.empty()) {
            // The rest begins with a slash each time round, either after the path or after the
            // switch just read. A lone "/" leaves an empty letter and is reported as an invalid
            // switch.
            rest.remove_prefix(1);  // the '/'
            const size_t end = std::min(rest.find('/'), rest.size());
            const std::string letter = Upper(rest.substr(0, end));
            if (letter == "W") {
                request.wide = true;
            } else if (letter == "P") {
                request.pause = true;
            } else {
                request.error = "Invalid switch - /" + letter;
                return request;
            }
            rest.remove_prefix(end);
        }
    }
    return request;
}

std::string WideName(const DirectoryEntry& entry) {
    return entry.isDirectory ? "[" + entry.name + "]" : entry.name;
}

std::string LongLine(const DirectoryEntry& entry, const std::string& hostDir) {
    std::string line;
    const size_t dot = entry.name.find_last_of('.');
    // A dot in first place, as in ".profile", does not start an extension.
    const std::string base =
        dot == std::string::npos || dot == 0 ? entry.name : entry.name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : entry.name.substr(dot + 1);
    // A name that fits 8.3 is set in columns, "DOOM" and "EXE" nine characters apart; a longer one
    // is written in one piece. Both fill at least 12 columns.
    if (base.size() <= 8 && ext.size() <= 3) {
        line = PadRight(base, 8) + " " + PadRight(ext, 3);
    } else {
        line = PadRight(entry.name, 12);
    }
    // Both forms are 13 characters wide, which keeps the date column straight for files and
    // directories.
    line += entry.isDirectory ? "    <DIR>    " : " " + PadLeft(WithThousands(entry.size), 12);
    struct stat st {};
    const std::string host = hostDir == "/" ? "/" + entry.name : hostDir + "/" + entry.name;
    // An entry that can no longer be read, such as a file deleted since the listing, is shown
    // without a date.
    if (StatPath(host, st)) {
        std::tm when{};
        localtime_r(&st.st_mtime, &when);
        // Hour 0 becomes 12 with "a", 12 stays 12 with "p", and 13 becomes 1.
        const int hour = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, " %02d-%02d-%02d %2d:%02d%c", when.tm_mon + 1,
                      when.tm_mday, when.tm_year % 100, hour, when.tm_min,
                      when.tm_hour < 12 ? 'a' : 'p');
        line += stamp;
    }
    return line;
}

void Dir(std::string_view args, const Context&) {
    const DirRequest request = ParseDir(args);
    if (!request.error.empty()) {
        PrintLine(request.error);
        return;
    }
    Pager pager(request.pause);

    // "C:\GAMES\DOOM\*.WAD" is a directory and a mask; a directory alone means all of it.
    std::string directory = request.path;
    std::string mask = "*.*";
    // These forms can only mean a directory, so they keep the mask that takes everything.
    const bool namesDirectory =
        request.path.empty() || IsSeparator(request.path.back()) || IsDriveSpec(request.path);
    if (!namesDirectory) {
        bool isDirectory = false;
        // "GAMES" may be a directory or a file, so it is tried as a directory first; when that
        // throws, the last part becomes the mask.
        if (!HasWildcard(request.path)) {
            try {
                ResolveDosDirectory(request.path, "list");
                isDirectory = true;
            } catch (const DosError&) {
            }
        }
        if (!isDirectory) {
            size_t cut = request.path.find_last_of("\\/");
            // In "A:*.EXE" the colon is the place to cut: the directory is "A:" and the mask
            // "*.EXE".
            if (cut == std::string::npos && request.path.size() >= 2 && request.path[1] == ':')
                cut = 1;
            // The separator stays with the directory, so "C:\*.WAD" lists "C:\" and not "C:",
            // which would be that drive's current directory.
            directory = cut == std::string::npos ? "" : request.path.substr(0, cut + 1);
            mask = cut == std::string::npos ? request.path : request.path.substr(cut + 1);
        }
    }

    std::string hostDir;
    try {
        hostDir = ResolveDosDirectory(directory, "list");
    } catch (const DosError& error) {
        pager.Line(error.reason() == "drive not ready" ? "Invalid drive specification"
                                                       : "Path not found");
        return;
    }
    std::string shownDir = AbsoluteDosPath(directory);
    if (shownDir.empty()) shownDir = CurrentDosDirectory();
    const char drive = shownDir.size() >= 2 && shownDir[1] == ':' ? shownDir[0] : CurrentDrive();

    std::vector<DirectoryEntry> entries = ListDirectory(JoinDos(directory, mask));
    // Below the root DOS lists "." and ".." for a mask that takes every name.
    const bool atRoot = shownDir.size() == 3 && shownDir.substr(1) == ":\\";
    if (!atRoot && (mask == "*" || mask == "*.*")) {
        entries.insert(entries.begin(),
                       {DirectoryEntry{".", true, 0}, DirectoryEntry{"..", true, 0}});
    }

    pager.Line("");
    pager.Line(std::string(" Volume in drive ") + drive + " has no label");
    pager.Line(" Directory of " + shownDir);
    pager.Line("");
    // Below the root "." and ".." keep a full listing from being empty, so this is reached in an
    // empty root or when a narrower mask finds nothing.
    if (entries.empty()) {
        pager.Line("File not found");
        return;
    }

    long long files = 0;
    long long bytes = 0;
    // Directories, "." and ".." among them, stay out of both totals.
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isDirectory) {
            ++files;
            bytes += entry.size;
        }
    }
    if (request.wide) {
        // Five 16-column fields to a row; a longer host name takes as many fields as it
        // needs, so the columns stay aligned.
        std::string row;
        int used = 0;
        for (const DirectoryEntry& entry : entries) {
            const std::string name = WideName(entry);
            // The extra field leaves at least one blank after each name: 15 characters take one
            // field, 16 take two.
            const int fields = static_cast<int>(name.size()) / kWideField + 1;
            // A name too long for a whole row still goes out, on a row of its own, because the
            // limit is not applied to the first name.
            if (used > 0 && used + fields > kWideFields) {
                // The padding is cut because Pager counts rows by length: an 80-character name
                // padded to 96 would count as two.
                pager.Line(row.substr(0, row.find_last_not_of(' ') + 1));
                row.clear();
                used = 0;
            }
            row += PadRight(name, static_cast<size_t>(fields * kWideField));
            used += fields;
        }
        if (used > 0) pager.Line(row.substr(0, row.find_last_not_of(' ') + 1));
    } else {
        for (const DirectoryEntry& entry : entries) pager.Line(LongLine(entry, hostDir));
    }
    long long freeBytes = 0;
    struct statvfs fs {};
    if (statvfs(hostDir.c_str(), &fs) == 0) {
        // Counts the blocks open to ordinary users, in units of the fragment size. When the query
        // fails the listing shows 0.
        freeBytes = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    }
    pager.Line(PadLeft(WithThousands(files), 9) + " file(s) " + PadLeft(WithThousands(bytes), 14) +
               " bytes");
    // The 18 blanks match the count and " file(s) " above, nine characters each, so the two byte
    // figures line up.
    pager.Line(std::string(18, ' ') + PadLeft(WithThousands(freeBytes), 14) + " bytes free");
}

// ---- MOVE ---------------------------------------------------------------------------

struct MoveRequest {
    std::vector<std::string> sources;  // as typed; a source may hold wildcards
    std::string destination;           // a directory, or a new name for a single file
    std::string error;                 // set when the arguments are wrong
};

// The last word is the destination and the words before it are sources, each of which may be a
// list joined by commas. Switches may stand anywhere.
MoveRequest ParseMove(std::string_view args) {
    MoveRequest request;
    std::vector<std::string> words;
    for (const std::string& word : SplitAtBlanks(args)) {
        if (word[0] == '/') {
            // There is no one to ask, so a file in the way is always replaced.
            const std::string option = Upper(word);
            if (option != "/Y" && option != "/-Y") {
                request.error = "Invalid switch - " + word;
                return request;
            }
            continue;
        }
        words.push_back(word);
    }
    if (words.size() < 2) {
        request.error = "Required parameter missing";
        return request;
    }
    request.destination = words.back();
    words.pop_back();
    for (const std::string& word : words) {
        size_t start = 0;
        while (start <= word.size()) {
            // "A.TXT,B.TXT" gives two sources, and an empty piece between two commas is skipped.
            // At the end of the word the start moves one past its size, which ends the loop.
            const size_t end = std::min(word.find(',', start), word.size());
            if (end > start) request.sources.push_back(word.substr(start, end - start));
            start = end + 1;
        }
    }
    // Words made only of commas pass the count above but leave no source.
    if (request.sources.empty()) request.error = "Required parameter missing";
    return request;
}

// Copies then deletes, for a move between drives on different host file systems. The
// copy is made under a temporary name and put in place only once every byte is written.
int CopyThenDelete(const std::string& from, const std::string& to) {
    // From here to the end the result is 0 or an errno value. The source is deleted last, so a
    // failure on the way leaves it in place.
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return errno;
    struct stat st {};
    fstat(source, &st);
    const size_t slash = to.find_last_of('/');
    // The temporary file lies in the target's own directory, so the rename below stays within one
    // file system and replaces an old file in one step.
    std::string temp = (slash == std::string::npos ? std::string(".") : to.substr(0, slash)) +
                       "/.warpdeck-move-XXXXXX";
    const int target = mkostemp(temp.data(), O_CLOEXEC);
    if (target < 0) {
        // Kept now, because close may change errno.
        const int error = errno;
        close(source);
        return error;
    }
    int error = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(source, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        // write may take only part of the chunk; the loop goes on from where it stopped.
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = write(target, chunk + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write that takes nothing counts as a full disk; otherwise the loop would not end.
            if (w <= 0) error = w < 0 ? errno : ENOSPC;
            if (w > 0) done += w;
        }
        if (error != 0) break;
    }
    close(source);
    // mkostemp makes the file for its owner alone, so the source's permission bits are put on
    // before it gets its final name.
    if (error == 0 && fchmod(target, st.st_mode & 07777) != 0) error = errno;
    // Some file systems report a failed write only at close, so this must come before the rename.
    if (close(target) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), to.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    // If the source cannot be deleted, the finished copy stays as well and the error is returned.
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

int MoveHostFile(const std::string& from, const std::string& to) {
    // Within one file system the rename is the whole move and replaces an existing file. Only
    // EXDEV, which means two file systems, leads to the copy.
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno == EXDEV ? CopyThenDelete(from, to) : errno;
}

std::string MoveFailure(const std::string& source, const std::string& reason) {
    return "Cannot move " + source + " - " +
           (reason == "file not found" ? std::string("No such file or directory")
                                       : Capitalized(reason));
}

struct MoveSource {
    std::string typed;  // for error messages, as the user wrote it
    std::string shown;  // absolute DOS path for the report
    std::string host;
};

// Settles the destination first, then gathers every source, and only then moves anything. So
// wildcards are expanded before the first move, and the check for several files can still stop the
// whole command.
void ExecuteMove(const MoveRequest& request) {
    if (!request.error.empty()) {
        PrintLine(request.error);
        return;
    }
    std::string destHost;
    try {
        destHost = ResolveDosPath(request.destination, "move");
    } catch (const DosError& error) {
        for (const std::string& source : request.sources)
            PrintLine(MoveFailure(source, error.reason()));
        return;
    }
    struct stat st {};
    const bool destIsDirectory = StatPath(destHost, st) && S_ISDIR(st.st_mode);
    // "GAMES\" and "A:" can only name a directory; without this check a missing "GAMES\" would be
    // treated as a new file name.
    const bool destMustBeDirectory =
        IsSeparator(request.destination.back()) || IsDriveSpec(request.destination);
    if (destMustBeDirectory && !destIsDirectory) {
        for (const std::string& source : request.sources)
            PrintLine(MoveFailure(source, "path not found"));
        return;
    }

    std::vector<MoveSource> sources;
    for (const std::string& typed : request.sources) {
        try {
            if (HasWildcard(typed)) {
                const size_t cut = typed.find_last_of("\\/");
                // The part before the mask, put back in front of each name found: "A:" for
                // "A:*.TXT", "GAMES\" for "GAMES\*.TXT", nothing for a bare mask.
                const std::string dir =
                    cut == std::string::npos
                        ? (typed.size() >= 2 && typed[1] == ':' ? typed.substr(0, 2) : "")
                        : typed.substr(0, cut + 1);
                size_t found = 0;
                for (const DirectoryEntry& entry : ListDirectory(typed)) {
                    // A mask passes over directories in silence, while one named outright is
                    // refused with a message below.
                    if (entry.isDirectory) continue;
                    const std::string dos = JoinDos(dir, entry.name);
                    sources.push_back({typed, AbsoluteDosPath(dos), ResolveDosPath(dos, "move")});
                    ++found;
                }
                if (found == 0) PrintLine(MoveFailure(typed, "file not found"));
                continue;
            }
            const std::string host = ResolveDosPath(typed, "move");
            struct stat sourceStat {};
            // lstat looks at a symbolic link itself, so a link to a directory is not refused as a
            // directory.
            if (lstat(host.c_str(), &sourceStat) != 0) {
                PrintLine(MoveFailure(typed, DosReason(errno)));
            } else if (S_ISDIR(sourceStat.st_mode)) {
                PrintLine(MoveFailure(typed, "permission denied"));
            } else {
                sources.push_back({typed, AbsoluteDosPath(typed), host});
            }
        } catch (const DosError& error) {
            // A bad source is reported and left out; the others are still moved.
            PrintLine(MoveFailure(typed, error.reason()));
        }
    }
    // Counts the files found, not the words typed: "*.TXT" with one match may still be given a new
    // name.
    if (sources.size() > 1 && !destIsDirectory) {
        PrintLine("Cannot move multiple files to a single file");
        return;
    }
    const std::string destShown = AbsoluteDosPath(request.destination);
    for (const MoveSource& source : sources) {
        std::string target = destHost;
        std::string targetShown = destShown;
        if (destIsDirectory) {
            // A file of that name in another case is replaced, not joined by a second one.
            const std::string name = HostBaseName(source.host);
            try {
                target = ResolveDosPath(JoinDos(request.destination, name), "move");
            } catch (const DosError& error) {
                PrintLine(MoveFailure(source.typed, error.reason()));
                continue;
            }
            targetShown = JoinDos(destShown, Upper(name));
        }
        // A file moved onto itself is reported as done without being touched.
        const int error = target == source.host ? 0 : MoveHostFile(source.host, target);
        PrintLine(error == 0 ? source.shown + " => " + targetShown + " [ok]"
                             : MoveFailure(source.typed, DosReason(error)));
    }
}

void Move(std::string_view args, const Context&) {
    ExecuteMove(ParseMove(args));
}

// ---- CD, ECHO, REM ------------------------------------------------------------------

void Cd(std::string_view args, const Context&) {
    const std::string_view path = Trim(args);
    if (path.empty()) {
        PrintLine(CurrentDosDirectory());
        return;
    }
    const bool explicitDrive = path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
    // Asked first, so that a drive that is not ready gets its own message and not "Invalid
    // directory".
    if (explicitDrive && !DriveReady(path[0])) {
        PrintLine("Invalid drive specification");
        return;
    }
    // "CD D:" shows the current directory of D: and changes nothing.
    if (IsDriveSpec(path)) {
        PrintLine(std::string(1, Upper(path[0])) + ":" + CurrentDirectory(path[0]));
        return;
    }
    if (!ChangeDirectory(path)) PrintLine("Invalid directory");
}

void Echo(std::string_view args, const Context&) {
    // The trimmed, upper-case copy serves only to recognise ON, OFF and an empty line; the text is
    // printed as typed. "ECHO.ON" arrives as ".ON", so it prints "ON" and does not switch
    // anything.
    const std::string word = Upper(Trim(args));
    if (word.empty()) {
        PrintLine(EchoStateText());
    } else if (word == "ON") {
        gShell.echoOn = true;
    } else if (word == "OFF") {
        gShell.echoOn = false;
    } else {
        // The character after ECHO only separates: "ECHO." prints an empty line.
        PrintLine(args.substr(1));
    }
}

void Rem(std::string_view, const Context&) {}

using Handler = void (*)(std::string_view args, const Context& context);

struct Command {
    std::string_view name;
    Handler handler;
};

constexpr Command kCommands[] = {
    {"CD", Cd}, {"CHDIR", Cd}, {"DIR", Dir}, {"ECHO", Echo}, {"MOVE", Move}, {"REM", Rem},
};

// Wants the name already in upper case and whole; nullptr tells RunCommand to look further.
Handler FindCommand(std::string_view upperName) {
    for (const Command& command : kCommands) {
        if (command.name == upperName) return command.handler;
    }
    return nullptr;
}

// ---- programs and batch files -------------------------------------------------------

// The host file a DOS name stands for in the current directory, when it is a regular file.
std::optional<std::string> FindFile(const std::string& dosName) {
    try {
        const std::string host = ResolveDosPath(dosName, "run");
        struct stat st {};
        // A directory does not count, so a directory DOOM does not hide DOOM.EXE beside it.
        if (StatPath(host, st) && S_ISREG(st.st_mode)) return host;
    } catch (const DosError&) {
    }
    return std::nullopt;
}

bool IsExecutable(const std::string& host) {
    // AT_EACCESS asks for the effective user, whose rights decide when the program is executed;
    // faccessat otherwise goes by the real one.
    return faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) == 0;
}

void RunDos(const std::string& name, const std::string& host, std::string_view tail,
            const Context& context) {
    const DosBoxChoice dosbox = FindDosBox();
    if (dosbox.path.empty()) {
        PrintLine("This DOS program needs DOSBox, which is not installed.");
        PrintLine(Utf8ToCp437(dosbox.problem));
        return;
    }
    DosProgram program;
    const std::string hostDir = host.substr(0, host.find_last_of('/'));
    // Turns the program's host directory back into a drive and a DOS path. A program directly
    // under "/" leaves an empty string above, hence the "/" given in its place.
    if (HostPathToDos(hostDir.empty() ? "/" : hostDir, CurrentDrive(), program.drive,
                      program.directory)) {
        program.driveRoot = DriveRoot(program.drive);
    } else {
        // A start directory outside every drive: it becomes the root of the current drive.
        program.drive = CurrentDrive();
        program.driveRoot = hostDir;
        program.directory = "\\";
    }
    program.fileName = Upper(HostBaseName(host));
    // Handed on unsplit, with the blank that followed the name, unlike the argument list of a host
    // program.
    program.commandTail = std::string(tail);
    program.standardInput = context.standardInput;
    // The directory the user stands in, which may differ from the one that holds the program.
    program.workingDirectory = CurrentHostDirectory();
    const std::string failure = RunDosProgram(dosbox.path, program);
    if (!failure.empty()) PrintLine("Cannot execute " + Upper(name) + " - " + Capitalized(failure));
}

void RunHost(const std::string& name, const std::string& host, std::string_view tail,
             const Context& context) {
    HostProgram program;
    program.path = host;
    // Split at blanks alone: a quoted argument with a blank in it arrives as two, quotes included.
    program.arguments = SplitAtBlanks(tail);
    program.workingDirectory = CurrentHostDirectory();
    program.standardInput = context.standardInput;
    const std::string failure = RunHostProgram(program);
    if (!failure.empty()) PrintLine("Cannot execute " + Upper(name) + " - " + Capitalized(failure));
}

std::string Extension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t sep = name.find_last_of("\\/:");
    // A dot before the last separator belongs to a directory: "C:\A.B\GAME" has no extension. The
    // result keeps its dot, as in ".EXE".
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
    return Upper(name.substr(dot));
}

// The lookup order: a host program of exactly that name, then NAME.COM, NAME.EXE and
// NAME.BAT. A name with a DOS extension is always that kind of file, so that a game
// directory where every file looks executable (a FAT stick) still runs its DOS programs.
std::optional<BatchCall> RunProgram(const std::string& name, std::string_view tail,
                                    const Context& context) {
    const std::string ext = Extension(name);
    if (ext == ".BAT") {
        if (auto host = FindFile(name)) return BatchCall{*host, context};
    } else if (ext == ".COM" || ext == ".EXE") {
        if (auto host = FindFile(name)) {
            RunDos(name, *host, tail, context);
            return std::nullopt;
        }
    } else {
        // A file of that name without execute permission is passed over, and the DOS extensions
        // are tried next.
        if (auto host = FindFile(name); host && IsExecutable(*host)) {
            RunHost(name, *host, tail, context);
            return std::nullopt;
        }
        for (const char* dosExt : {".COM", ".EXE"}) {
            if (auto host = FindFile(name + dosExt)) {
                RunDos(name, *host, tail, context);
                return std::nullopt;
            }
        }
        // The batch is returned, not run, so that the caller can let it take the place of the one
        // now running.
        if (auto host = FindFile(name + ".BAT")) return BatchCall{*host, context};
    }
    PrintLine("Bad command or file name");
    return std::nullopt;
}

// "ECHO | PROG ARGS" in any case, with or without blanks around the bar: PROG ARGS.
std::optional<std::string_view> PipedFromEcho(std::string_view line) {
    if (line.size() < 4 || Upper(line.substr(0, 4)) != "ECHO") return std::nullopt;
    std::string_view rest = TrimLeft(line.substr(4));
    // Only the bare form counts: in "ECHO Y | PROG" text comes before the bar, so that line goes
    // to ECHO, which prints it bar and all.
    if (rest.empty() || rest.front() != '|') return std::nullopt;
    return TrimLeft(rest.substr(1));
}

std::optional<BatchCall> RunCommand(std::string_view line, const Context& context) {
    if (const auto piped = PipedFromEcho(line)) {
        if (piped->empty()) return std::nullopt;
        // The program reads what ECHO without arguments would print, "ECHO is on." and a line end.
        // This replaces any input the line itself had been given.
        return RunCommand(*piped, Context{EchoStateText() + "\r\n"});
    }
    // A drive change is known before the line is split into a name and arguments.
    if (IsDriveSpec(Trim(line))) {
        if (!ChangeDrive(Trim(line)[0])) PrintLine("Invalid drive specification");
        return std::nullopt;
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string name(line.substr(0, end));
    if (Handler handler = FindCommand(Upper(name))) {
        // The arguments keep the blank or sign that ended the name; Echo counts on it and drops
        // exactly one character.
        handler(line.substr(end), context);
        return std::nullopt;
    }
    // DOS reads "CD..", "CD\GAMES", "DIR/W" and "ECHO." as a command and its arguments.
    const size_t cut = name.find_first_of(".\\/");
    // A name that begins with one of these signs, such as "\GAMES\DOOM", has no command in front
    // and is looked up as a program.
    if (cut != std::string::npos && cut > 0) {
        // The part before the sign must be a built-in command, so "DOOM.EXE" goes on to RunProgram
        // whole.
        if (Handler handler = FindCommand(Upper(name.substr(0, cut)))) {
            handler(line.substr(cut), context);
            return std::nullopt;
        }
    }
    return RunProgram(name, line.substr(end), context);
}

std::optional<BatchCall> RunLine(std::string_view line, const Context& context, bool inBatch) {
    line = TrimLeft(line);
    // "@" hides the echo of this one line and leaves the echo state as it is.
    const bool silent = !line.empty() && line.front() == '@';
    if (silent) line = TrimLeft(line.substr(1));
    if (line.empty() || line.front() == ':') return std::nullopt;  // a blank line or a label
    // Shown before the command runs, so a CD line appears behind the directory it was given in. A
    // line typed by the user is not echoed.
    if (inBatch && gShell.echoOn && !silent) {
        PrintLine("");
        PrintLine(CurrentDosDirectory() + ">" + std::string(line));
    }
    try {
        // Caught here for each line, so a command that fails in a batch does not keep the next
        // lines from running.
        return RunCommand(line, context);
    } catch (const DosError& error) {
        PrintLine(Capitalized(error.reason()));
        return std::nullopt;
    }
}

bool ReadWholeFile(const std::string& hostPath, std::string& content) {
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of file is success; a read error gives false, even when part of the content has
            // been appended.
            ok = n == 0;
            break;
        }
        content.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

void RunBatch(BatchCall call) {
    // Each pass runs one batch file. A batch that names another ends there, and its remaining
    // lines are not run. As this is a loop and not a recursion, a batch that starts itself over
    // and over does not use up the stack.
    for (;;) {
        std::string content;
        // The file is read whole before its first line runs, so a command that changes or deletes
        // it does not affect this pass.
        if (!ReadWholeFile(call.hostPath, content)) {
            PrintLine("Batch file missing");
            return;
        }
        // Ctrl+Z ends a DOS text file.
        content.resize(std::min(content.find('\x1a'), content.size()));
        std::optional<BatchCall> next;
        size_t start = 0;
        while (!next && start < content.size()) {
            const size_t end = std::min(content.find('\n', start), content.size());
            std::string_view line(content.data() + start, end - start);
            // Lines may end in CR LF or LF alone; a CR left on would become part of the last
            // argument.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            next = RunLine(line, call.context, true);
            start = end + 1;
        }
        if (!next) return;
        // Done only after the loop over the lines, which uses the old call's context. The new call
        // holds its own path and input, so nothing in it depends on the content just read.
        call = std::move(*next);
    }
}

}  // namespace

void ShellRun(std::string_view commandLine) {
    // An ECHO OFF from an earlier command line does not carry over to this one.
    gShell = ShellState{};
    if (auto batch = RunLine(commandLine, Context{}, false)) RunBatch(std::move(*batch));
}

}  // namespace platform

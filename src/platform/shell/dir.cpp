// DIR in four steps: the arguments are parsed, the directory's DOS names are read and
// sorted (ListDirectory), the lines are formatted, and the pager puts them on the screen as
// they come, so a long listing is never held as text. An entry is stat-ed only when its
// line or the totals need its size, so the first page of DIR /W comes without a stat per
// entry.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/shell/commands.h"

namespace platform {

namespace {

constexpr int kPageLines = kScreenRows - 1;  // a page of DIR /P leaves a row for the prompt
constexpr int kWideField = 16;
constexpr int kWideFields = kScreenColumns / kWideField;

struct DirRequest {
    bool wide = false;
    bool pause = false;
    std::string path;   // as typed, "" for the current directory
    std::string error;  // set when the arguments are wrong
};

DirRequest ParseDir(std::string_view args) {
    DirRequest request;
    for (const std::string& word : SplitAtBlanks(args)) {
        std::string_view rest = word;
        // A path may carry switches right after it: "C:\GAMES/W".
        const size_t slash = rest.find('/');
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
            rest.remove_prefix(1);  // the '/'
            const size_t end = std::min(rest.find('/'), rest.size());
            const std::string letter = UpperCase(rest.substr(0, end));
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

// "C:\GAMES\DOOM\*.WAD" is a directory and a mask; a directory alone means all of it.
DirectoryAndMask DirTarget(const std::string& path) {
    const bool namesDirectory = path.empty() || IsPathSeparator(path.back()) || IsDriveSpec(path);
    if (namesDirectory) return {path, "*.*"};
    if (!HasWildcard(path)) {
        try {
            ResolveDosDirectory(path, "list");
            return {path, "*.*"};
        } catch (const DosError&) {
        }
    }
    return SplitDirectoryAndMask(path);
}

struct Listing {
    char drive = 'C';
    std::string shownDir;  // "C:\GAMES\DOOM"
    DirectoryListing read;
    long long freeBytes = 0;
};

// "." or "..", as DOS lists them below the root; their details are the host directories'.
DirectoryEntry DotEntry(const char* name) {
    return DirectoryEntry{name, name, true, 0, std::nullopt};
}

// Reads what DIR shows. A directory that cannot be reached gives the line DOS shows for it
// instead; an error while reading the directory reaches the shell.
bool ReadListing(const DirectoryAndMask& target, Listing& listing, std::string& failure) {
    std::string hostDir;
    try {
        hostDir = ResolveDosDirectory(target.directory, "list");
    } catch (const DosError& error) {
        failure =
            error.reason() == "drive not ready" ? "Invalid drive specification" : "Path not found";
        return false;
    }
    listing.shownDir = AbsoluteDosPath(target.directory);
    if (listing.shownDir.empty()) listing.shownDir = CurrentDosDirectory();
    listing.drive = listing.shownDir.size() >= 2 && listing.shownDir[1] == ':' ? listing.shownDir[0]
                                                                               : CurrentDrive();
    listing.read = ListDirectory(JoinDosPath(target.directory, target.mask));
    const bool atRoot = listing.shownDir.size() == 3 && listing.shownDir.substr(1) == ":\\";
    if (!atRoot && (target.mask == "*" || target.mask == "*.*")) {
        listing.read.entries.insert(listing.read.entries.begin(), {DotEntry("."), DotEntry("..")});
    }
    struct statvfs fs {};
    if (statvfs(hostDir.c_str(), &fs) == 0) {
        listing.freeBytes =
            static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    }
    return true;
}

std::string WithoutTrailingBlanks(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Where formatted lines go, one at a time.
using LineSink = std::function<void(const std::string&)>;

// Five 16-column fields to a row; every DOS name fits one, a directory's in brackets.
void WideLines(const std::vector<DirectoryEntry>& entries, const LineSink& emit) {
    std::string row;
    int used = 0;
    for (const DirectoryEntry& entry : entries) {
        if (used == kWideFields) {
            emit(WithoutTrailingBlanks(row));
            row.clear();
            used = 0;
        }
        row += PadRight(entry.isDirectory ? "[" + entry.name + "]" : entry.name, kWideField);
        ++used;
    }
    if (used > 0) emit(WithoutTrailingBlanks(row));
}

// A line of the long listing: name and extension in their columns, the size or <DIR>, and
// the time of the last change.
std::string LongLine(const DirectoryEntry& entry) {
    // "." and ".." are names without an extension.
    const size_t dot = entry.name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot != 0 && entry.name != "..";
    const std::string base = hasExtension ? entry.name.substr(0, dot) : entry.name;
    const std::string ext = hasExtension ? entry.name.substr(dot + 1) : "";
    std::string line = PadRight(base, 8) + " " + PadRight(ext, 3);
    line += entry.isDirectory ? "    <DIR>    " : " " + PadLeft(WithThousands(entry.size), 12);
    if (entry.modified) {
        const std::time_t seconds = static_cast<std::time_t>(*entry.modified);
        std::tm when{};
        localtime_r(&seconds, &when);
        const int hour = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, " %02d-%02d-%02d %2d:%02d%c", when.tm_mon + 1,
                      when.tm_mday, when.tm_year % 100, hour, when.tm_min,
                      when.tm_hour < 12 ? 'a' : 'p');
        line += stamp;
    }
    return line;
}

void FormatListing(Listing& listing, bool wide, const LineSink& emit) {
    emit("");
    emit(std::string(" Volume in drive ") + listing.drive + " has no label");
    emit(" Directory of " + listing.shownDir);
    emit("");
    std::vector<DirectoryEntry>& entries = listing.read.entries;
    if (entries.empty()) {
        emit("File not found");
        return;
    }
    if (wide) WideLines(entries, emit);
    long long files = 0;
    long long bytes = 0;
    for (DirectoryEntry& entry : entries) {
        ReadEntryDetails(listing.read.hostDirectory, entry);
        if (!wide) emit(LongLine(entry));
        if (!entry.isDirectory) {
            ++files;
            bytes += entry.size;
        }
    }
    emit(PadLeft(WithThousands(files), 9) + " file(s) " + PadLeft(WithThousands(bytes), 14) +
         " bytes");
    emit(std::string(18, ' ') + PadLeft(WithThousands(listing.freeBytes), 14) + " bytes free");
}

// Writes lines at the cursor; with /P it stops each time a screenful has gone by.
class Pager {
  public:
    explicit Pager(bool pause) : pause_(pause) {}

    void Line(const std::string& text) {
        const int rows =
            std::max<int>(1, static_cast<int>((text.size() + kScreenColumns - 1) / kScreenColumns));
        if (pause_ && shown_ + rows > kPageLines) {
            PrintText("Press any key to continue . . .");
            if (ReadKeyChar() == '\0') ReadKeyChar();  // an extended key is one key
            PrintLine("");
            shown_ = 0;
        }
        PrintLine(text);
        shown_ += rows;
    }

  private:
    bool pause_;
    int shown_ = 0;  // rows written since the last pause
};

}  // namespace

void DirCommand(std::string_view args) {
    const DirRequest request = ParseDir(args);
    if (!request.error.empty()) {
        PrintLine(request.error);
        return;
    }
    Listing listing;
    std::string failure;
    if (!ReadListing(DirTarget(request.path), listing, failure)) {
        PrintLine(failure);
        return;
    }
    Pager pager(request.pause);
    FormatListing(listing, request.wide, [&pager](const std::string& line) { pager.Line(line); });
}

}  // namespace platform

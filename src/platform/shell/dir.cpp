// DIR in four steps: the arguments are parsed, the directory's entries are read in DOS-name
// order a batch at a time (DirectoryReader), the lines are formatted as the entries come,
// and the pager puts them on the screen, so a long listing is never held, as entries or
// as text. An entry is stat-ed only when its line or the totals need its size, when it
// comes, so the first page costs one reading of the directory and a stat per name on it.
#include "platform/shell/dir.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"

namespace platform {

namespace {

constexpr int kPageLines = kScreenRows - 1;  // a page of DIR /P leaves a row for the prompt
constexpr int kWideField = 16;
constexpr int kWideFields = kScreenColumns / kWideField;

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
    std::string mask;      // "*.WAD"
    bool dots = false;     // "." and ".." come first, as DOS lists them below the root
    std::optional<DirectoryReader> entries;
    long long freeBytes = 0;
};

// "." or "..": their details are the host directories'.
DirectoryEntry DotEntry(const char* name) {
    return DirectoryEntry{name, name, true, 0, std::nullopt};
}

// Reads what DIR shows; raises the DosError of a directory that cannot be reached, and an
// error while reading the directory reaches the shell.
void ReadListing(const DirectoryAndMask& target, Listing& listing) {
    const std::string hostDir = ResolveDosDirectory(target.directory, "list");
    listing.mask = target.mask;
    listing.shownDir = AbsoluteDosPath(target.directory);
    if (listing.shownDir.empty()) listing.shownDir = CurrentDosDirectory();
    listing.drive = listing.shownDir.size() >= 2 && listing.shownDir[1] == ':' ? listing.shownDir[0]
                                                                               : CurrentDrive();
    listing.entries.emplace(JoinDosPath(target.directory, target.mask));
    const bool atRoot = listing.shownDir.size() == 3 && listing.shownDir.substr(1) == ":\\";
    listing.dots = !atRoot && (target.mask == "*" || target.mask == "*.*");
    struct statvfs fs {};
    if (statvfs(hostDir.c_str(), &fs) == 0) {
        listing.freeBytes =
            static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    }
}

std::string WithoutTrailingBlanks(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Where formatted lines go, one at a time; false when the listing is to end there.
using LineSink = std::function<bool(const std::string&)>;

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

// The entries as they come, each line as soon as it is full: five 16-column fields to a
// row with /W (a directory's name in brackets), else one line each. Only the sizes the
// totals need are read, one entry at a time. False when no entry matched the mask.
bool FormatListing(Listing& listing, bool wide, const LineSink& emit) {
    if (!emit("") || !emit(std::string(" Volume in drive ") + listing.drive + " has no label") ||
        !emit(" Directory of " + listing.shownDir) || !emit("")) {
        return true;
    }
    DirectoryReader& reader = *listing.entries;
    const std::string& hostDir = reader.HostDirectory();
    int dots = listing.dots ? 2 : 0;
    auto next = [&](DirectoryEntry& entry) {
        if (dots > 0) {
            entry = DotEntry(dots-- == 2 ? "." : "..");
            return true;
        }
        return reader.Next(entry);
    };
    long long files = 0;
    long long bytes = 0;
    std::string row;
    int fields = 0;
    DirectoryEntry entry;
    bool any = false;
    while (next(entry)) {
        any = true;
        if (!wide || !entry.isDirectory) ReadEntryDetails(hostDir, entry);
        if (!entry.isDirectory) {
            ++files;
            bytes += entry.size;
        }
        if (!wide) {
            if (!emit(LongLine(entry))) return true;
            continue;
        }
        if (fields == kWideFields) {
            if (!emit(WithoutTrailingBlanks(row))) return true;
            row.clear();
            fields = 0;
        }
        row += PadRight(entry.isDirectory ? "[" + entry.name + "]" : entry.name, kWideField);
        ++fields;
    }
    if (!any) {
        emit("File not found");
        return false;
    }
    if (fields > 0 && !emit(WithoutTrailingBlanks(row))) return true;
    if (!emit(PadLeft(WithThousands(files), 9) + " file(s) " + PadLeft(WithThousands(bytes), 14) +
              " bytes")) {
        return true;
    }
    emit(std::string(18, ' ') + PadLeft(WithThousands(listing.freeBytes), 14) + " bytes free");
    return true;
}

// Writes lines at the cursor; with /P it stops each time a screenful has gone by. Ctrl+C
// at that stop ends the listing, as DOS ends the command, and only it.
class Pager {
  public:
    explicit Pager(bool pause) : pause_(pause) {}

    // False when the listing is to end.
    bool Line(const std::string& text) {
        const int rows =
            std::max<int>(1, static_cast<int>((text.size() + kScreenColumns - 1) / kScreenColumns));
        if (pause_ && shown_ + rows > kPageLines) {
            PrintText("Press any key to continue . . .");
            const CtrlCAsAKey breakKey;
            const char key = ReadKeyChar();
            if (key == '\0') ReadKeyChar();  // an extended key is one key
            // DOS echoes the break as it ends the command.
            PrintLine(key == kCtrlCKey ? "^C" : "");
            if (key == kCtrlCKey) return false;
            shown_ = 0;
        }
        PrintLine(text);
        shown_ += rows;
        return true;
    }

  private:
    bool pause_;
    int shown_ = 0;  // rows written since the last pause
};

}  // namespace

DirRequest ParseDir(std::string_view args) {
    DirRequest request;
    for (const std::string& word : SplitAtBlanks(args)) {
        std::string_view rest = word;
        // A path may carry switches right after it: "C:\GAMES/W".
        const size_t slash = rest.find('/');
        if (slash != 0) {
            const std::string_view path = rest.substr(0, std::min(slash, rest.size()));
            if (!request.path.empty()) {
                request.error = "too many parameters - " + std::string(path);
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
                request.error = "invalid switch - /" + letter;
                return request;
            }
            rest.remove_prefix(end);
        }
    }
    return request;
}

CommandOutcome DirCommand(std::string_view args) {
    const DirRequest request = ParseDir(args);
    if (!request.error.empty()) {
        PrintLine(Capitalized(request.error));
        return {DosError("list", std::string(Trim(args)), request.error)};
    }
    Listing listing;
    try {
        ReadListing(DirTarget(request.path), listing);
    } catch (const DosError& error) {
        PrintLine(error.reason() == "drive not ready" ? "Invalid drive specification"
                                                      : "Path not found");
        return {error};
    }
    Pager pager(request.pause);
    if (!FormatListing(listing, request.wide,
                       [&pager](const std::string& line) { return pager.Line(line); })) {
        const std::string& hostDir = listing.entries->HostDirectory();
        return {DosError("list", JoinDosPath(listing.shownDir, listing.mask), "file not found",
                         JoinHostPath(hostDir, Cp437NameToUtf8(listing.mask)))};
    }
    return {};
}

}  // namespace platform

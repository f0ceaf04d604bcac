#include "platform/dos/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/dos/directory.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"
#include "platform/dos/start_directory.h"
#include "platform/dos/text.h"

namespace platform {

namespace {

constexpr int kLetters = 26;

struct DriveTable {
    std::array<std::string, kLetters> roots{};  // host root of each letter, "" when unmapped
    // Current directory of each drive as the on-disk names of its components below the
    // root, so that a name in another case never picks a different directory later.
    std::array<std::vector<std::string>, kLetters> currentDirs{};
    // and the DOS names of those components, as DOS shows them.
    std::array<std::vector<std::string>, kLetters> currentDosDirs{};
    char current = 'C';       // the current drive
    bool floating = false;    // the start directory lies under no drive and is current
    std::string floatingDir;  // that start directory (host path)
};

DriveTable gDrives;

int Index(char letter) {
    return UpperChar(letter) - 'A';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A host path made absolute and free of "." and "..", symlinks resolved where it exists.
std::string NormalizeHostPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    std::error_code ignored;
    return WithoutTrailingSlashes(
        std::filesystem::absolute(path, ignored).lexically_normal().string());
}

// Links resolved as far as the path exists, the rest as it stands.
std::string ResolvedAsFarAsItExists(const std::filesystem::path& absolute) {
    namespace fs = std::filesystem;
    fs::path existing = absolute;
    fs::path rest;
    char resolved[PATH_MAX];
    while (realpath(existing.c_str(), resolved) == nullptr) {
        if (!existing.has_relative_path()) return WithoutTrailingSlashes(absolute.string());
        rest = existing.filename() / rest;
        existing = existing.parent_path();
    }
    return WithoutTrailingSlashes((fs::path(resolved) / rest).lexically_normal().string());
}

std::string JoinComponents(const std::string& base, const std::vector<std::string>& parts,
                           size_t count) {
    std::string path = base;
    for (size_t i = 0; i < count; ++i) path = JoinHostPath(path, parts[i]);
    return path;
}

// The drive whose root holds `hostPath` most closely: with C at "/" and D at "/games",
// "/games/doom" is D. -1 when no root holds it.
int MostSpecificDrive(const std::string& hostPath) {
    int best = -1;
    for (int i = 0; i < kLetters; ++i) {
        const std::string& root = gDrives.roots[i];
        if (LiesUnder(hostPath, root) && (best < 0 || root.size() > gDrives.roots[best].size())) {
            best = i;
        }
    }
    return best;
}

// A DOS path taken apart: the base it is relative to and its components after "." and
// ".." were applied. ".." never climbs above the base, as DOS never leaves a drive's root.
struct Located {
    char drive = 'C';
    bool floating = false;  // relative to the start directory that lies under no drive
    std::string base;       // host root of the drive, or that start directory
    std::vector<std::string> parts;
    size_t knownParts = 0;  // leading parts taken from a current directory (on-disk names)
};

// Applies the components of a DOS path to a directory's parts: ".." goes up but never
// above the root, "." and empty components change nothing. `kept` counts the leading
// parts that were there before and are still there.
void WalkComponents(std::string_view rest, std::vector<std::string>& parts, size_t& kept) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            kept = std::min(kept, parts.size());
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
}

// The host side of a failed path for its report: `host`, the host path as far as it was
// resolved, then the parts from `from` on as they were typed (a DOS name is CP437, its
// host name UTF-8).
std::string HostAsTyped(std::string host, const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i)
        host = JoinHostPath(host, Cp437NameToUtf8(parts[i]));
    return host;
}

// The same for a path of which only the parts from a current directory are known.
std::string HostAsTyped(const Located& where) {
    return HostAsTyped(JoinComponents(where.base, where.parts, where.knownParts), where.parts,
                       where.knownParts);
}

Located Locate(std::string_view dosPath, std::string_view operation) {
    Located where;
    std::string_view rest = dosPath;
    bool explicitDrive = false;
    if (HasDriveLetter(rest)) {
        where.drive = UpperChar(rest[0]);
        explicitDrive = true;
        rest.remove_prefix(2);
    } else {
        where.drive = gDrives.current;
    }
    const bool absolute = !rest.empty() && IsPathSeparator(rest.front());
    if (!absolute && !explicitDrive && gDrives.floating) {
        where.floating = true;
        where.base = gDrives.floatingDir;
    } else {
        where.base = gDrives.roots[Index(where.drive)];
        if (!absolute) {
            where.parts = gDrives.currentDirs[Index(where.drive)];
            where.knownParts = where.parts.size();
        }
    }
    WalkComponents(rest, where.parts, where.knownParts);
    if (!where.floating && !DriveReady(where.drive)) {
        // An unmapped letter has no host side; what would map it is what the user needs.
        const std::string host = where.base.empty()
                                     ? std::string("WARPDECK_DRIVE_") + where.drive + " is not set"
                                     : HostAsTyped(where);
        throw DosError(std::string(operation), AbsoluteDosPath(dosPath), "drive not ready", host);
    }
    if (rest.find('\0') != std::string_view::npos) {
        throw DosError(std::string(operation), AbsoluteDosPath(dosPath), "path not found",
                       HostAsTyped(where));
    }
    return where;
}

// Looks every component up; all but the last must be directories. A last one that does not
// exist is named as typed, or upper-cased for a name that is to be created. Returns the host
// path.
std::string Resolve(const Located& where, std::string_view dosPath, std::string_view operation,
                    bool lastMustBeDirectory, NewName newName = NewName::AsTyped,
                    Lookup lookup = Lookup::Full) {
    std::string host = JoinComponents(where.base, where.parts, where.knownParts);
    if (where.knownParts > 0 && !IsHostDirectory(host)) {
        throw DosError(std::string(operation), AbsoluteDosPath(dosPath), "path not found",
                       HostAsTyped(where));
    }
    for (size_t i = where.knownParts; i < where.parts.size(); ++i) {
        const bool last = i + 1 == where.parts.size();
        // The folders on the way are looked up in full: only the last name may stop short.
        const std::string found = FindHostName(host, where.parts[i], last ? lookup : Lookup::Full);
        const std::string missing = Cp437NameToUtf8(
            newName == NewName::UpperCased ? DosUpperCase(where.parts[i]) : where.parts[i]);
        const std::string next = JoinHostPath(host, found.empty() ? missing : found);
        if ((!last || lastMustBeDirectory) && (found.empty() || !IsHostDirectory(next))) {
            const std::string reported = found.empty() ? HostAsTyped(host, where.parts, i)
                                                       : HostAsTyped(next, where.parts, i + 1);
            throw DosError(std::string(operation), AbsoluteDosPath(dosPath), "path not found",
                           reported);
        }
        host = next;
    }
    return host;
}

}  // namespace

void InitDrivesFromEnvironment() {
    ResetDrives();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("WARPDECK_DRIVE_") + letter;
        const char* root = std::getenv(name.c_str());
        if (root != nullptr && *root != '\0') {
            MapDrive(letter, root);
        } else if (letter == 'C') {
            MapDrive(letter, "/");
        } else if (letter == kDataDrive) {
            // Not ready until the data directory exists.
            if (const std::string data = ChooseDataDirectory(); !data.empty())
                MapDrive(letter, data);
        }
    }
}

void ResetDrives() {
    gDrives = DriveTable{};
}

void MapDrive(char letter, const std::string& hostRoot) {
    if (!IsLetter(letter)) return;
    gDrives.roots[Index(letter)] = NormalizeHostPath(hostRoot);
    gDrives.currentDirs[Index(letter)].clear();
    gDrives.currentDosDirs[Index(letter)].clear();
}

std::string HostPathOnDrive(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path absolute =
        fs::path(WithoutTrailingSlashes(fs::absolute(path, ignored).lexically_normal().string()));
    const std::string resolved = ResolvedAsFarAsItExists(absolute);
    if (MostSpecificDrive(resolved) >= 0) return resolved;
    for (fs::path way = absolute.parent_path(); way.has_relative_path(); way = way.parent_path()) {
        const std::string through = ResolvedAsFarAsItExists(way);
        if (MostSpecificDrive(through) >= 0) {
            return (fs::path(through) / absolute.lexically_relative(way)).string();
        }
    }
    return resolved;
}

void SetStartDirectory(const std::string& hostDirectory) {
    const std::string start = HostPathOnDrive(hostDirectory);
    const int best = MostSpecificDrive(start);
    if (best < 0) {
        gDrives.floating = true;
        gDrives.floatingDir = start;
        return;
    }
    gDrives.floating = false;
    gDrives.current = static_cast<char>('A' + best);
    std::vector<std::string>& parts = gDrives.currentDirs[best];
    std::vector<std::string>& dosParts = gDrives.currentDosDirs[best];
    parts.clear();
    dosParts.clear();
    const std::string& root = gDrives.roots[best];
    std::string host = root;
    std::string_view below = std::string_view(start).substr(root == "/" ? 1 : root.size());
    while (!below.empty()) {
        if (below.front() == '/') {
            below.remove_prefix(1);
            continue;
        }
        const size_t end = std::min(below.find('/'), below.size());
        parts.emplace_back(below.substr(0, end));
        dosParts.push_back(DosNameOfHostEntry(host, parts.back()));
        host = JoinHostPath(host, parts.back());
        below.remove_prefix(end);
    }
}

bool DriveReady(char letter) {
    if (!IsLetter(letter)) return false;
    const std::string& root = gDrives.roots[Index(letter)];
    return !root.empty() && IsHostDirectory(root);
}

char CurrentDrive() {
    return gDrives.current;
}

std::string CurrentDirectory(char letter) {
    if (!IsLetter(letter)) return "\\";
    std::string dos;
    for (const std::string& part : gDrives.currentDosDirs[Index(letter)]) dos += "\\" + part;
    return dos.empty() ? "\\" : dos;
}

std::string CurrentDosDirectory() {
    return std::string(1, gDrives.current) + ":" + CurrentDirectory(gDrives.current);
}

std::string CurrentHostDirectory() {
    if (gDrives.floating) return gDrives.floatingDir;
    const int i = Index(gDrives.current);
    return JoinComponents(gDrives.roots[i], gDrives.currentDirs[i], gDrives.currentDirs[i].size());
}

bool ChangeDrive(char letter) {
    if (!DriveReady(letter)) return false;
    gDrives.current = UpperChar(letter);
    gDrives.floating = false;
    return true;
}

bool ChangeDirectory(std::string_view dosPath) {
    try {
        Located where = Locate(dosPath, "change directory");
        if (where.floating) {
            // The start directory has no DOS name; a relative change starts from the root
            // of the current drive, which then becomes the current directory.
            where = Locate(std::string(1, gDrives.current) + ":\\" + std::string(dosPath),
                           "change directory");
        }
        Resolve(where, dosPath, "change directory", true);
        // Keep the on-disk names so that later lookups land in exactly this directory.
        const int drive = Index(where.drive);
        std::vector<std::string> parts(where.parts.begin(), where.parts.begin() + where.knownParts);
        std::vector<std::string> dosParts(
            gDrives.currentDosDirs[drive].begin(),
            gDrives.currentDosDirs[drive].begin() + static_cast<std::ptrdiff_t>(where.knownParts));
        std::string host = JoinComponents(where.base, where.parts, where.knownParts);
        for (size_t i = where.knownParts; i < where.parts.size(); ++i) {
            parts.push_back(FindHostName(host, where.parts[i]));
            dosParts.push_back(DosNameOfHostEntry(host, parts.back()));
            host = JoinHostPath(host, parts.back());
        }
        gDrives.currentDirs[drive] = std::move(parts);
        gDrives.currentDosDirs[drive] = std::move(dosParts);
        if (where.drive == gDrives.current) gDrives.floating = false;
        return true;
    } catch (const DosError&) {
        return false;
    }
}

std::string ResolveDosPath(std::string_view dosPath, std::string_view operation, NewName newName,
                           Lookup lookup) {
    return Resolve(Locate(dosPath, operation), dosPath, operation, false, newName, lookup);
}

std::string ResolveDosDirectory(std::string_view dosPath, std::string_view operation) {
    return Resolve(Locate(dosPath, operation), dosPath, operation, true);
}

std::string HostPathForReport(std::string_view dosPath) {
    try {
        return ResolveDosPath(dosPath, "find");
    } catch (const DosError& error) {
        return error.host();
    }
}

std::string AbsoluteDosPath(std::string_view dosPath) {
    const bool explicitDrive = HasDriveLetter(dosPath);
    const std::string_view rest = explicitDrive ? dosPath.substr(2) : dosPath;
    const bool absolute = !rest.empty() && IsPathSeparator(rest.front());
    // A name relative to a start directory outside every drive has no absolute DOS form.
    if (!explicitDrive && !absolute && gDrives.floating) return DosUpperCase(dosPath);
    const char drive = explicitDrive ? UpperChar(dosPath[0]) : gDrives.current;
    std::vector<std::string> parts;
    if (!absolute) parts = gDrives.currentDosDirs[Index(drive)];
    size_t kept = parts.size();
    WalkComponents(rest, parts, kept);
    std::string dos(1, drive);
    dos += ":";
    for (const std::string& part : parts) dos += "\\" + DosUpperCase(part);
    if (parts.empty()) dos += "\\";
    return dos;
}

std::string DriveRoot(char letter) {
    return IsLetter(letter) ? gDrives.roots[Index(letter)] : std::string();
}

bool HostPathToDos(const std::string& hostPath, char preferredDrive, char& letter,
                   std::string& dosPath) {
    const int best = IsLetter(preferredDrive) && LiesUnder(hostPath, DriveRoot(preferredDrive))
                         ? Index(preferredDrive)
                         : MostSpecificDrive(hostPath);
    if (best < 0) return false;
    letter = static_cast<char>('A' + best);
    const std::string& root = gDrives.roots[best];
    const std::string below = hostPath.substr(root == "/" ? 0 : root.size());
    dosPath.clear();
    for (char c : below) dosPath.push_back(c == '/' ? '\\' : UpperChar(c));
    while (dosPath.size() > 1 && dosPath.back() == '\\') dosPath.pop_back();
    if (dosPath.empty()) dosPath = "\\";
    return true;
}

}  // namespace platform

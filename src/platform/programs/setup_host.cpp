// The host side of `warpdeck --setup`: the IWADs found where the source ports look and
// checked, the wrapper and its engine, the games' directories and their links.
#include "platform/programs/setup_host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/console/cp437.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/start_directory.h"
#include "platform/dos/text.h"
#include "platform/programs/process.h"

namespace platform {

namespace {

// Looks at the host for what a setup works with, then makes small changes in the games'
// directories. The places built from the environment are searched for one file name at a time, and
// a path found that way can be opened and have its lumps checked. The wrapper is looked for, run
// through OutputOf for a single answer, and that answer judged apart from the run. Nothing is kept
// between calls: results travel by value. Functions that change the disk return an optional text,
// where no text means there is nothing to report.
constexpr const char* kWrapperName = "warpdeck-source-port";
// The checkout's own name for it, which a build tree's link names.
constexpr const char* kCheckoutWrapperName = "source-port";
// The wrapper answers at once; one that hangs is not waited for longer than this.
constexpr int kWrapperAnswerMs = 5000;
// OutputOf keeps this many bytes and drops the rest, so a longer answer arrives cut, not refused.
constexpr size_t kWrapperAnswerBytes = 4096;

// Unset and set to nothing both come back empty, so one empty() test covers the two.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The entries of a colon-separated list; empty ones are none.
std::vector<std::string> EntriesOf(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        // With "a::b", the first round keeps "a" and removes two characters, the second finds the
        // colon at 0 and keeps nothing, the third finds no colon and takes "b" whole. The min()
        // calls turn npos into the length left and stop the removal from running past the end.
        const size_t end = std::min(list.find(':'), list.size());
        if (end > 0) entries.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return entries;
}

// A DOOMWADDIR or DOOMWADPATH entry as a place: a file entry when it names a regular
// file, as the engines take it; relative ones from where the command ran.
void AddPlace(const std::string& entry, const char* variable, const std::string& commandDirectory,
              std::vector<IwadPlace>& places, std::vector<std::string>& skipped) {
    std::string path = entry;
    // front() needs a non-empty entry: IwadPlaces tests DOOMWADDIR first, and EntriesOf leaves out
    // empty ones.
    if (path.front() != '/') {
        if (commandDirectory.empty()) {
            skipped.push_back(std::string(variable) + " entry " + Utf8ToPrintable(entry) +
                              " skipped: it is relative, and the directory this ran in is "
                              "gone");
            return;
        }
        path = JoinHostPath(commandDirectory, entry);
    }
    // A path that does not exist is still added, as a directory place; IwadCandidates passes over
    // it later.
    places.push_back({path, IsRegularFile(path)});
}

std::string ProgramDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the count it returns.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return HostDirectoryOf(std::string(path, static_cast<size_t>(n)));
}

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// ASCII letters only and no locale: other bytes must match exactly.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// Empty when the path is missing or is no link, since readlink fails on both; PutLink relies on
// this to tell a link from anything else.
std::string LinkText(const std::string& path) {
    char text[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

}  // namespace

// Empty when getcwd fails, as it does once the directory has been removed; AddPlace then skips
// relative entries and says so.
std::string CommandDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

// The order of the places is the order in which IwadCandidates lists what it finds. DOOMWADDIR is
// taken as one entry, colons and all, while DOOMWADPATH is split at them.
std::vector<IwadPlace> IwadPlaces(const std::string& commandDirectory,
                                  std::vector<std::string>& skipped) {
    std::vector<IwadPlace> places;
    if (const std::string dir = Variable("DOOMWADDIR"); !dir.empty()) {
        AddPlace(dir, "DOOMWADDIR", commandDirectory, places, skipped);
    }
    for (const std::string& entry : EntriesOf(Variable("DOOMWADPATH"))) {
        AddPlace(entry, "DOOMWADPATH", commandDirectory, places, skipped);
    }
    // The XDG rules ignore relative directories in these variables.
    if (const std::string data = Variable("XDG_DATA_HOME"); !data.empty() && data[0] == '/') {
        places.push_back({data + "/games/doom"});
    } else if (const std::string home = Variable("HOME"); !home.empty()) {
        // A relative XDG_DATA_HOME ends up here too, so the default under HOME stands in for it.
        places.push_back({home + "/.local/share/games/doom"});
    }
    const std::string shared = Variable("XDG_DATA_DIRS");
    for (const std::string& dir :
         EntriesOf(shared.empty() ? "/usr/local/share:/usr/share" : shared)) {
        if (dir[0] == '/') places.push_back({dir + "/games/doom"});
    }
    return places;
}

std::vector<std::string> IwadCandidates(const std::vector<IwadPlace>& places,
                                        std::string_view name) {
    std::vector<std::string> found;
    for (const IwadPlace& place : places) {
        std::string path;
        if (place.file) {
            // A file entry counts for the name its last part gives, in any case.
            if (SameIgnoringCase(HostBaseName(place.path), name)) path = place.path;
        } else if (IsHostDirectory(place.path)) {
            const std::string host = FindHostName(place.path, name);
            if (!host.empty()) path = JoinHostPath(place.path, host);
        }
        // Duplicates are told by the text of the path: a directory named in both variables gives
        // one candidate, but the same file reached by two spellings gives two.
        if (!path.empty() && std::find(found.begin(), found.end(), path) == found.end()) {
            found.push_back(path);
        }
    }
    return found;
}

// lumps[k] answers for names[k] and stays Missing until an entry of that name is read. A lump past
// the end is told in its state alone, not as a refusal, so a caller has to look at both.
WadCheck CheckWad(const std::string& path, std::span<const std::string_view> names) {
    WadCheck check;
    check.lumps.assign(names.size(), LumpState::Missing);
    WadError error = WadError::None;
    const std::optional<Wad> wad = Wad::Open(path, &error);
    if (!wad) {
        switch (error) {
            case WadError::NoHeader:
                check.refusal = "it is no WAD: it does not begin with IWAD or PWAD";
                break;
            case WadError::DirectoryPastEnd:
                check.refusal = "its lump directory lies past the end of the file: it is cut short";
                break;
            // None shares this case so that a file that did not open always comes back with a
            // refusal.
            case WadError::None:
            case WadError::Unreadable:
                check.refusal = "it cannot be read";
                break;
        }
        return check;
    }
    check.kind = wad->Header().kind;
    // Checked before the walk, so that a senseless count in the header is not followed entry by
    // entry.
    if (wad->Header().lumpCount > kMostIwadLumps) {
        check.refusal = "its header claims " + std::to_string(wad->Header().lumpCount) +
                        " lumps, more than any IWAD holds";
        return check;
    }
    const bool read = wad->ForEachLump([&](const WadLump& lump) {
        for (size_t k = 0; k < names.size(); ++k) {
            if (!SameIgnoringCase(lump.name, names[k])) continue;
            // The last entry of a name is the one the engines use; an empty one (a map's
            // marker) has no place to check.
            if (lump.size == 0) {
                check.lumps[k] = LumpState::Empty;
            } else if (uint64_t{lump.offset} + lump.size > wad->Size()) {
                // The sum is made in 64 bits: offset 4294967290 with size 10 gives 4294967300,
                // where 32 bits would wrap to 4 and pass. A lump that ends exactly at the file's
                // size counts as present.
                check.lumps[k] = LumpState::PastEnd;
            } else {
                check.lumps[k] = LumpState::Present;
            }
        }
        return true;
    });
    if (!read) check.refusal = "its lump directory cannot be read";
    return check;
}

std::string FindSourcePortWrapper() {
    if (const std::string dir = ProgramDirectory(); !dir.empty()) {
        const std::string beside = JoinHostPath(dir, kWrapperName);
        // One that is there but not executable does not end the search; PATH is tried next.
        if (IsExecutableFile(beside)) return beside;
    }
    return FindOnPath(kWrapperName);
}

// Looks only at the last part of the text, in exact case, and never at the disk, so a link whose
// target is gone is still recognised: "../tools/source-port" matches, "source-port.sh" does not.
bool NamesSourcePortWrapper(std::string_view target) {
    const std::string base = HostBaseName(std::string(target));
    return base == kWrapperName || base == kCheckoutWrapperName;
}

EngineAnswer WrapperEngine(const std::string& wrapper, std::string_view game,
                           const std::string& iwad, const std::string& directory) {
    std::vector<std::string> argv = {wrapper, "--engine", std::string(game)};
    if (!iwad.empty()) argv.push_back(iwad);
    // A game directory not made yet becomes an empty one, which has OutputOf start the wrapper
    // without changing directory.
    const std::string where = IsHostDirectory(directory) ? directory : std::string();
    return EngineAnswerOf(wrapper, OutputOf(argv, kWrapperAnswerMs, kWrapperAnswerBytes, where));
}

// OutputOf returns nothing alike for a wrapper that failed to start, ran out of time or stayed
// silent, so all three read as "gave no answer". Otherwise the text is the answer itself, even
// when it is not accepted as an engine. One line end after a path is trimmed; one in its middle
// refuses it.
EngineAnswer EngineAnswerOf(const std::string& wrapper, std::string answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (answer.empty()) return {false, Utf8ToPrintable(wrapper) + " --engine gave no answer"};
    // The answer is an engine when it names one, the whole answer: a NUL or a second line
    // in it would have the test look at a path the answer does not name.
    const bool onePath = answer.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos;
    return {onePath && IsExecutableFile(answer), Utf8ToPrintable(answer)};
}

// The directory need not exist: host is then the path it would have. An existing one keeps its own
// spelling.
DataGameDirectory FindDataGameDirectory(std::string_view name) {
    DataGameDirectory place;
    const std::string data = ChooseDataDirectory();
    if (data.empty()) return place;
    const std::string existing = IsHostDirectory(data) ? FindHostName(data, name) : "";
    place.host = JoinHostPath(data, existing.empty() ? name : existing);
    std::string dos;
    if (HostPathToDos(place.host, kDataDrive, place.drive, dos)) {
        place.directory = dos == "\\" ? "" : dos.substr(1) + "\\";
    } else {
        // Set back to 0 whatever the failed call left in it.
        place.drive = 0;
    }
    return place;
}

Standing WhatStands(const std::string& directory, std::string_view dosName) {
    const std::string found = IsHostDirectory(directory) ? FindHostName(directory, dosName) : "";
    if (found.empty()) return {};
    const std::string path = JoinHostPath(directory, found);
    struct stat st {};
    // lstat looks at the link itself, so one whose target is gone is still reported as a link.
    if (lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        return {Standing::Kind::Link, path, LinkText(path), IsRegularFile(path)};
    }
    return {S_ISREG(st.st_mode) ? Standing::Kind::File : Standing::Kind::Other, path, {}, false};
}

std::optional<std::string> MakeGameDirectory(const std::string& directory) {
    if (IsHostDirectory(directory)) return std::nullopt;
    // Comes first because mkdir makes only the last part of a path.
    if (const auto failure = MakeDataDirectory()) return failure;
    if (mkdir(directory.c_str(), 0700) != 0) {
        return Reason("cannot make " + Utf8ToPrintable(directory), errno);
    }
    return std::nullopt;
}

std::optional<std::string> PutLink(const std::string& directory, std::string_view name,
                                   const std::string& target) {
    const std::string existing = FindHostName(directory, name);
    const std::string path = JoinHostPath(directory, existing.empty() ? name : existing);
    // A link that already says this is left untouched.
    if (LinkText(path) == target) return std::nullopt;
    // symlink cannot replace an existing name, so the link is made beside it, doom.wad as
    // .doom.wad.new, and renamed over it in one step. The rename replaces a regular file just as
    // readily, so a caller that means to keep one must look first.
    const std::string beside = JoinHostPath(directory, "." + HostBaseName(path) + ".new");
    // A link left here by a run that was cut off would make symlink fail; usually there is none,
    // and the result does not matter.
    unlink(beside.c_str());
    if (symlink(target.c_str(), beside.c_str()) != 0 || rename(beside.c_str(), path.c_str()) != 0) {
        // Kept before the unlink, which may change errno.
        const int error = errno;
        unlink(beside.c_str());
        return Reason("cannot link " + Utf8ToPrintable(path) + " to " + Utf8ToPrintable(target),
                      error);
    }
    return std::nullopt;
}

// Anything but a link, or nothing at all, is left alone and counts as success.
std::optional<std::string> RemoveLink(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    if (unlink(path.c_str()) != 0) return Reason("cannot remove " + Utf8ToPrintable(path), errno);
    return std::nullopt;
}

FilesMoved MoveIntoFolder(const std::string& directory, std::string_view folder,
                          std::span<const std::string_view> extensions) {
    FilesMoved result;
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            for (std::string_view extension : extensions) {
                // The name must be longer than the extension, so a file called just ".wad" is not
                // taken for one.
                if (name.size() > extension.size() &&
                    SameIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
                    // Copied, since the next readdir may overwrite the entry, and only collected
                    // here, so that the directory does not change while it is read.
                    names.emplace_back(name);
                }
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) return result;
    const std::string existing = FindHostName(directory, folder);
    const std::string into = JoinHostPath(directory, existing.empty() ? folder : existing);
    // The folder is made only once there is something to put in it.
    if (!IsHostDirectory(into) && mkdir(into.c_str(), 0700) != 0) {
        for (const std::string& name : names) result.stayed.push_back(Utf8ToPrintable(name));
        return result;
    }
    for (const std::string& name : names) {
        const std::string from = JoinHostPath(directory, name);
        const std::string to = JoinHostPath(into, name);
        struct stat st {};
        // Directories and links with a matching name are passed over and counted neither as moved
        // nor as stayed.
        if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A link then the old name's removal: a file of that name there is never replaced.
        if (link(from.c_str(), to.c_str()) == 0 && unlink(from.c_str()) == 0) {
            ++result.moved;
        } else {
            result.stayed.push_back(Utf8ToPrintable(name));
        }
    }
    return result;
}

}  // namespace platform

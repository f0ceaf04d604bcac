// The host side of `warpdeck --setup`: the IWADs found where the source ports look, the
// wrapper and its engine, the games' directories and their links.
#include "platform/programs/setup_host.h"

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
#include "platform/dos/wad.h"
#include "platform/programs/process.h"

namespace platform {

namespace {

constexpr const char* kWrapperName = "warpdeck-source-port";
// The wrapper answers at once; one that hangs is not waited for longer than this.
constexpr int kWrapperAnswerMs = 5000;
constexpr size_t kWrapperAnswerBytes = 4096;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The directories of a colon-separated list; empty ones are none.
void AddEach(std::string_view list, std::string_view below, std::vector<std::string>& out) {
    while (!list.empty()) {
        const size_t end = std::min(list.find(':'), list.size());
        if (end > 0) out.push_back(std::string(list.substr(0, end)) + std::string(below));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

std::string ProgramDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return HostDirectoryOf(std::string(path, static_cast<size_t>(n)));
}

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

}  // namespace

std::vector<std::string> IwadDirectories() {
    std::vector<std::string> dirs;
    if (const std::string dir = Variable("DOOMWADDIR"); !dir.empty()) dirs.push_back(dir);
    AddEach(Variable("DOOMWADPATH"), "", dirs);
    // The XDG rules ignore relative directories in these variables.
    if (const std::string data = Variable("XDG_DATA_HOME"); !data.empty() && data[0] == '/') {
        dirs.push_back(data + "/games/doom");
    } else if (const std::string home = Variable("HOME"); !home.empty()) {
        dirs.push_back(home + "/.local/share/games/doom");
    }
    const std::string shared = Variable("XDG_DATA_DIRS");
    std::vector<std::string> sharedDirs;
    AddEach(shared.empty() ? "/usr/local/share:/usr/share" : shared, "/games/doom", sharedDirs);
    for (std::string& dir : sharedDirs) {
        if (dir[0] == '/') dirs.push_back(std::move(dir));
    }
    return dirs;
}

std::string FindIwad(std::string_view name) {
    for (const std::string& dir : IwadDirectories()) {
        const std::string found = FindHostName(dir, name);
        if (found.empty()) continue;
        const std::string path = JoinHostPath(dir, found);
        if (const auto header = ReadWadHeader(path); header && header->kind == WadKind::Iwad)
            return path;
    }
    return "";
}

bool WadHasLump(const std::string& path, std::string_view lump) {
    const std::optional<Wad> wad = Wad::Open(path);
    return wad && wad->FindLump(lump).has_value();
}

std::string FindSourcePortWrapper() {
    if (const std::string dir = ProgramDirectory(); !dir.empty()) {
        const std::string beside = JoinHostPath(dir, kWrapperName);
        if (IsExecutableFile(beside)) return beside;
    }
    return FindOnPath(kWrapperName);
}

EngineAnswer WrapperEngine(const std::string& wrapper, std::string_view game) {
    return EngineAnswerOf(wrapper, OutputOf({wrapper, "--engine", std::string(game)},
                                            kWrapperAnswerMs, kWrapperAnswerBytes));
}

EngineAnswer EngineAnswerOf(const std::string& wrapper, std::string answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (answer.empty()) return {false, Utf8ToPrintable(wrapper) + " --engine gave no answer"};
    // The answer is an engine when it names one, the whole answer: a NUL or a second line
    // in it would have the test look at a path the answer does not name.
    const bool onePath = answer.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos;
    return {onePath && IsExecutableFile(answer), Utf8ToPrintable(answer)};
}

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
        place.drive = 0;
    }
    return place;
}

Standing WhatStands(const std::string& directory, std::string_view dosName) {
    const std::string found = IsHostDirectory(directory) ? FindHostName(directory, dosName) : "";
    if (found.empty()) return {};
    const std::string path = JoinHostPath(directory, found);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return {Standing::Kind::Link, path};
    return {S_ISREG(st.st_mode) ? Standing::Kind::File : Standing::Kind::Other, path};
}

std::optional<std::string> MakeGameDirectory(const std::string& directory) {
    if (IsHostDirectory(directory)) return std::nullopt;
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
    char pointed[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), pointed, sizeof pointed);
    if (n > 0 && std::string_view(pointed, static_cast<size_t>(n)) == target) return std::nullopt;
    const std::string beside = JoinHostPath(directory, "." + HostBaseName(path) + ".new");
    unlink(beside.c_str());
    if (symlink(target.c_str(), beside.c_str()) != 0 || rename(beside.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(beside.c_str());
        return Reason("cannot link " + Utf8ToPrintable(path) + " to " + Utf8ToPrintable(target),
                      error);
    }
    return std::nullopt;
}

}  // namespace platform

#include "platform/dos/start_directory.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/console/cp437.h"
#include "platform/dos/drives.h"

namespace platform {

namespace {

constexpr const char* kConfigName = "WARPDECK.CFG";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// DOS finds WARPDECK.CFG whatever case its name has on disk; a directory is no file.
bool HoldsConfiguration(const std::string& directory) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, kConfigName) != 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && !S_ISDIR(st.st_mode)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string UserHome() {
    const std::string home = Variable("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Absolute, with "." and ".." applied and symlinks resolved as far as the path exists, so
// that it compares with the drives' roots before it is made.
std::string Normalize(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored).lexically_normal();
    fs::path existing = absolute;
    fs::path rest;
    char resolved[PATH_MAX];
    while (realpath(existing.c_str(), resolved) == nullptr) {
        if (!existing.has_relative_path()) return WithoutTrailingSlash(absolute.string());
        rest = existing.filename() / rest;
        existing = existing.parent_path();
    }
    return WithoutTrailingSlash((fs::path(resolved) / rest).lexically_normal().string());
}

// mkdir -p; 0 or the error number.
int MakeDirectories(const std::string& path) {
    struct stat st {};
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (end == std::string::npos) break;
    }
    if (stat(path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string Shown(const std::string& hostPath) {
    return Utf8ToPrintable(hostPath);
}

std::string MappedDrives() {
    std::string list;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = DriveRoot(letter);
        if (root.empty()) continue;
        if (!list.empty()) list += ", ";
        list += std::string(1, letter) + ": " + Shown(root);
    }
    return list;
}

bool OnSomeDrive(const std::string& hostPath) {
    char letter = 0;
    std::string dosPath;
    return HostPathToDos(hostPath, 0, letter, dosPath);
}

}  // namespace

StartDirectoryChoice ChooseStartDirectory() {
    if (const std::string home = Variable("WARPDECK_HOME"); !home.empty()) {
        return {Normalize(home), StartDirectorySource::Variable};
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr && HoldsConfiguration(cwd)) {
        return {Normalize(cwd), StartDirectorySource::WorkingDirectory};
    }
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (const std::string config = Variable("XDG_CONFIG_HOME");
        !config.empty() && config.front() == '/') {
        return {Normalize(config + "/warpdeck"), StartDirectorySource::XdgConfigHome};
    }
    const std::string home = UserHome();
    if (home.empty()) return {"", StartDirectorySource::DefaultConfigHome};
    return {Normalize(home + "/.config/warpdeck"), StartDirectorySource::DefaultConfigHome};
}

std::string ChooseDataDirectory() {
    if (const std::string data = Variable("XDG_DATA_HOME"); !data.empty() && data.front() == '/') {
        return Normalize(data + "/warpdeck");
    }
    const std::string home = UserHome();
    return home.empty() ? "" : Normalize(home + "/.local/share/warpdeck");
}

std::optional<std::string> MakeDataDirectory() {
    const std::string path = ChooseDataDirectory();
    if (path.empty()) {
        return "no data directory, as neither XDG_DATA_HOME nor HOME is set";
    }
    if (const int error = MakeDirectories(path); error != 0) {
        return "cannot make the data directory " + Shown(path) + ": " + std::strerror(error);
    }
    return std::nullopt;
}

std::string DescribeStartDirectory(const StartDirectoryChoice& choice) {
    if (choice.path.empty()) return "none, as neither WARPDECK_HOME nor HOME is set";
    switch (choice.source) {
        case StartDirectorySource::Variable:
            return Shown(choice.path) + " (from WARPDECK_HOME)";
        case StartDirectorySource::WorkingDirectory:
            return Shown(choice.path) + " (the current directory, which holds WARPDECK.CFG)";
        case StartDirectorySource::XdgConfigHome:
            return Shown(choice.path) + " (from XDG_CONFIG_HOME)";
        case StartDirectorySource::DefaultConfigHome:
            break;
    }
    return Shown(choice.path) + " (the default)";
}

std::optional<StartFailure> EnterStartDirectory() {
    const StartDirectoryChoice choice = ChooseStartDirectory();
    if (choice.path.empty()) {
        return StartFailure{2,
                            "warpdeck: no directory for WARPDECK.CFG, as neither "
                            "WARPDECK_HOME nor HOME is set"};
    }
    const auto offDrives = [&choice] {
        return StartFailure{
            2, "warpdeck: the directory for WARPDECK.CFG, " + DescribeStartDirectory(choice) +
                   ", lies on no DOS drive (" + MappedDrives() +
                   "); set WARPDECK_HOME to a directory on one, or map a drive over it with "
                   "WARPDECK_DRIVE_C ... WARPDECK_DRIVE_Z"};
    };
    // Checked before the directory is made, so that a refused start leaves nothing behind.
    if (!OnSomeDrive(choice.path)) return offDrives();
    if (const int error = MakeDirectories(choice.path); error != 0) {
        return StartFailure{1, "warpdeck: cannot make the directory for WARPDECK.CFG, " +
                                   DescribeStartDirectory(choice) + ": " + std::strerror(error)};
    }
    const std::string path = Normalize(choice.path);
    if (!OnSomeDrive(path)) return offDrives();
    if (chdir(path.c_str()) != 0) {
        return StartFailure{1, "warpdeck: cannot enter the directory for WARPDECK.CFG, " +
                                   DescribeStartDirectory(choice) + ": " + std::strerror(errno)};
    }
    SetStartDirectory(path);
    return std::nullopt;
}

}  // namespace platform

#include "platform/dos/start_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_io.h"

namespace platform {

namespace {

constexpr const char* kConfigName = "WARPDECK.CFG";
// A running Warpdeck holds a lock on this file in its home, which the system frees when
// the process ends, however it ends. A file of its own, as WARPDECK.CFG may be a link
// shared by several homes and is replaced whole; hidden, as listings hide names
// that begin with a dot.
constexpr const char* kLockName = ".warpdeck.lock";
// A Warpdeck that has just taken the lock writes its process id next; a second one waits
// this long for it, looking every few milliseconds.
constexpr int kHolderWaitMs = 1000;
constexpr int kHolderPollMs = 10;
// What is read of the lock file: far more than a process id and its line end take.
constexpr size_t kLockTextBytes = 31;

Descriptor gHomeLock;  // the lock on the home entered last; held until the process ends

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

// Absolute, "." and ".." applied, links resolved as the drives reach it, so that it
// compares with the drives' roots before it is made.
std::string Normalize(const std::string& path) {
    return HostPathOnDrive(path);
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

// The process id a lock holder wrote, once it is written whole; 0 before.
pid_t HolderOf(int fd) {
    char text[kLockTextBytes];
    const ssize_t n = pread(fd, text, sizeof text, 0);
    return n <= 0 ? 0 : LockHolderIn(std::string_view(text, static_cast<size_t>(n)));
}

// What stands at the lock file's name when it is no file: for the report.
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

StartFailure BadLockFile(const std::string& home, const char* kind) {
    return StartFailure{1, "warpdeck: cannot lock " + Shown(home) + ": " + kLockName +
                               " there is " + kind + ", not a file; remove it"};
}

// True when process `pid` is a Warpdeck that uses this home: alive, its program of that
// name, and working in the home (a Warpdeck never leaves it).
bool IsWarpdeckIn(pid_t pid, const struct stat& home) {
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat cwd {};
    const std::optional<std::string> name = ReadWholeFile(proc + "/comm", 64);
    return stat((proc + "/cwd").c_str(), &cwd) == 0 && cwd.st_dev == home.st_dev &&
           cwd.st_ino == home.st_ino && name == "warpdeck\n";
}

// The process id of this Warpdeck, written as the lock file's whole content.
void WriteHolder(int fd) {
    const std::string pid = std::to_string(getpid()) + "\n";
    // Only the holder writes the file, so the id in it is always the holder's; without it
    // (a full disk) a second Warpdeck names no process.
    [[maybe_unused]] const bool written =
        ftruncate(fd, 0) == 0 &&
        pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

// Takes the lock on the home, the working directory by now: a lock on a file of its own
// there, which must be a file. Only a home that another process holds stops the start; a
// home where the file cannot be made (a read-only one) is used without it, as nothing can
// be written there that two Warpdecks could take from each other. Where the file system
// has no locks, the process id in the file stands in for one: a living Warpdeck working in
// the home keeps it.
std::optional<StartFailure> LockHome(const std::string& home) {
    gHomeLock.Reset();
    Descriptor lock(OpenHostFile(
        kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat st {};
    if (lock.get() < 0) {
        if (lstat(kLockName, &st) == 0 && !S_ISREG(st.st_mode)) {
            return BadLockFile(home, KindOf(st.st_mode));
        }
        return std::nullopt;
    }
    if (fstat(lock.get(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return BadLockFile(home, KindOf(st.st_mode));
    const auto inUse = [&home](pid_t holder) {
        const std::string who =
            holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string();
        return StartFailure{1, "warpdeck: another Warpdeck" + who + " is using " + Shown(home)};
    };
    for (int waited = 0;; waited += kHolderPollMs) {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            WriteHolder(lock.get());
            gHomeLock.Reset(lock.Release());
            return std::nullopt;
        }
        if (errno != EWOULDBLOCK) break;
        const pid_t holder = HolderOf(lock.get());
        if (holder > 0 || waited >= kHolderWaitMs) return inUse(holder);
        usleep(kHolderPollMs * 1000);
    }
    // No locks here.
    struct stat here {};
    const pid_t holder = HolderOf(lock.get());
    if (holder > 0 && holder != getpid() && stat(".", &here) == 0 && IsWarpdeckIn(holder, here)) {
        return inUse(holder);
    }
    WriteHolder(lock.get());
    gHomeLock.Reset(lock.Release());
    return std::nullopt;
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
    if (auto failure = LockHome(path)) return failure;
    SetStartDirectory(path);
    return std::nullopt;
}

pid_t LockHolderIn(std::string_view text) {
    pid_t pid = 0;
    for (size_t i = 0; i < std::min(text.size(), kLockTextBytes); ++i) {
        if (text[i] == '\n') return i > 0 ? pid : 0;
        if (text[i] < '0' || text[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return 0;
}

}  // namespace platform

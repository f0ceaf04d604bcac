#include "platform/programs/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/ending_signals.h"
#include "platform/dos/errors.h"

namespace platform {

namespace {

// Every prefix a run's directories are made with, and the response-file copies' of earlier
// versions; only these are ever taken for stale.
constexpr std::string_view kPrefixes[] = {"warpdeck-dosbox", "warpdeck-response"};
// What mkdtemp puts in place of the pattern's Xs.
constexpr size_t kUniqueLength = 6;
// Names a directory may try when a stale-file removal takes the one just made.
constexpr int kMakeTries = 8;

std::optional<std::string> HostPathOf(std::string_view dosPath) {
    try {
        return ResolveDosPath(dosPath, "find");
    } catch (const DosError&) {
        return std::nullopt;
    }
}

bool FromTmpdir() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' && std::strpbrk(tmp, "\"\r\n") == nullptr;
}

// The process id in a name that one of the prefixes, a run's process id and mkdtemp
// make ("warpdeck-dosbox-4242-a1B2c3"); 0 for any other name.
pid_t RunOfDirectoryName(std::string_view name) {
    for (std::string_view prefix : kPrefixes) {
        if (!name.starts_with(prefix) || name.size() < prefix.size() + 3 + kUniqueLength ||
            name[prefix.size()] != '-' || name[name.size() - kUniqueLength - 1] != '-') {
            continue;
        }
        const std::string_view digits =
            name.substr(prefix.size() + 1, name.size() - prefix.size() - kUniqueLength - 2);
        pid_t pid = 0;
        for (char c : digits) {
            if (c < '0' || c > '9' || pid > 100000000) return 0;
            pid = pid * 10 + (c - '0');
        }
        return pid;
    }
    return 0;
}

// The lock on a directory just made, or -1 when it is no longer the directory at `path`
// (a stale-file removal took it in between). A file system without locks gives none, and
// the directory is used all the same: no removal can lock it either.
int LockMadeDirectory(const std::string& path, bool& taken) {
    taken = false;
    Descriptor dir(OpenHostFile(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        taken = errno == ENOENT;
        return -1;
    }
    if (flock(dir.get(), LOCK_EX | LOCK_NB) != 0) {
        taken = errno == EWOULDBLOCK;
        return taken ? -1 : dir.Release();
    }
    struct stat held {};
    struct stat there {};
    taken = fstat(dir.get(), &held) != 0 || lstat(path.c_str(), &there) != 0 ||
            held.st_dev != there.st_dev || held.st_ino != there.st_ino;
    return taken ? -1 : dir.Release();
}

// Empties and removes the directory `name` in `root`, made by run `pid`, when that run is
// dead: no process of that id, or (the id taken by another since) none holds it locked. A
// living process of that id whose lock cannot be tried (no locks there) keeps it.
void RemoveIfStale(int root, const char* name, pid_t pid) {
    Descriptor dir(openat(root, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || fstat(dir.get(), &st) != 0 || st.st_uid != geteuid()) return;
    const bool runAlive = kill(pid, 0) == 0 || errno == EPERM;
    if (flock(dir.get(), LOCK_EX | LOCK_NB) != 0 && (runAlive || errno == EWOULDBLOCK)) return;
    // Its entries are the run's files and DOSBox's link, never a directory.
    DIR* entries = fdopendir(fcntl(dir.get(), F_DUPFD_CLOEXEC, 0));
    if (entries == nullptr) return;
    while (const dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlinkat(dir.get(), entry->d_name, 0);
    }
    closedir(entries);
    unlinkat(root, name, AT_REMOVEDIR);
}

}  // namespace

std::string TemporaryDirectoryRoot() {
    return FromTmpdir() ? std::getenv("TMPDIR") : "/tmp";
}

std::string TemporaryDirectoryPattern(std::string_view prefix) {
    return TemporaryDirectoryRoot() + "/" + std::string(prefix) + "-XXXXXX";
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
    // The run's process id in its name, so that a later start can tell whose it was.
    const std::string pattern =
        TemporaryDirectoryPattern(std::string(prefix) + "-" + std::to_string(getpid()));
    for (int attempt = 0; attempt < kMakeTries; ++attempt) {
        std::string path = pattern;
        {
            const EndingSignalsHeld held;
            if (mkdtemp(path.data()) == nullptr) {
                error_ = errno;
                return;
            }
            NoteTemporaryPath(path);
        }
        bool taken = false;
        lock_.Reset(LockMadeDirectory(path, taken));
        if (!taken) {
            path_ = std::move(path);
            return;
        }
        rmdir(path.c_str());
        ForgetTemporaryPath(path);
    }
    error_ = EBUSY;
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        unlink(entry->c_str());
        ForgetTemporaryPath(*entry);
    }
    rmdir(path_.c_str());
    ForgetTemporaryPath(path_);
}

std::string TemporaryDirectory::WhyNotMade() const {
    const std::string root =
        Utf8ToCp437(TemporaryDirectoryRoot()) + (FromTmpdir() ? " (TMPDIR)" : "");
    if (error_ == ENOENT || error_ == ENOTDIR)
        return "the temporary directory " + root + " was not found";
    return "no directory could be made in the temporary directory " + root + ": " +
           DosReason(error_);
}

std::string TemporaryDirectory::Entry(std::string_view name) {
    entries_.push_back(path_ + "/" + std::string(name));
    NoteTemporaryPath(entries_.back());
    return entries_.back();
}

void RemoveStaleTemporaryDirectories() {
    const std::string root = TemporaryDirectoryRoot();
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        if (const pid_t run = RunOfDirectoryName(entry->d_name); run > 0)
            RemoveIfStale(dirfd(dir), entry->d_name, run);
    }
    closedir(dir);
}

void NoteTemporaryFile(std::string_view dosPath) {
    if (const auto host = HostPathOf(dosPath)) NoteTemporaryPath(*host);
}

void ForgetTemporaryFile(std::string_view dosPath) {
    if (const auto host = HostPathOf(dosPath)) ForgetTemporaryPath(*host);
}

}  // namespace platform

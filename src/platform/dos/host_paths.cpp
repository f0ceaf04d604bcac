/*
 * Joins and splits host paths as plain text, and asks the file system about links and file kinds.
 * The text functions never touch the disk. LinkChain follows links one hop at a time, and
 * LinkedPath takes the last name it gives.
 */
#include "platform/dos/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

}  // namespace

std::string JoinHostPath(const std::string& base, std::string_view name) {
    // An empty base gets no slash, which would turn a relative name into an absolute one.
    if (base.empty() || base.back() == '/') return base + std::string(name);
    return base + "/" + std::string(name);
}

std::string HostBaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HostDirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/DOOM.EXE" the slash is at 0, where substr would give "".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> LinkChain(const std::string& path) {
    std::vector<std::string> chain = {path};
    // Looks at up to 41 names, so a chain of 40 links still reaches its end.
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        const std::string& at = chain.back();
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return chain;
        char target[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), target, sizeof target);
        // readlink cuts a long target without an error, so a full buffer counts as a failure.
        if (n <= 0 || static_cast<size_t>(n) == sizeof target) return {path};
        const std::string text(target, static_cast<size_t>(n));
        // `at` refers into `chain`, so it must not be used after this push.
        chain.push_back(text.front() == '/' ? text : JoinHostPath(HostDirectoryOf(at), text));
    }
    return {path};
}

std::string LinkedPath(const std::string& path) {
    return LinkChain(path).back();
}

bool LiesUnder(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    // The character after the root must be a slash: "/games2" is not under "/games".
    return root == "/" || path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            path[root.size()] == '/');
}

bool IsHostDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
    return IsRegularFile(path) && faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) return {};
    std::string_view dirs = path;
    while (true) {
        const size_t end = std::min(dirs.find(':'), dirs.size());
        std::string dir(dirs.substr(0, end));
        // An empty part of PATH, as in "/bin::/usr/bin", means the current directory.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (end == dirs.size()) return {};
        dirs.remove_prefix(end + 1);
    }
}

}  // namespace platform

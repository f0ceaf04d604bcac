// Faults of the host for end-to-end tests, put in front of the C library with LD_PRELOAD:
// a pause at one step that a signal may then cut into, and a file system without locks.
//   HOST_FAULTS_PAUSE=rename:NAME  after a rename onto a file named NAME, a pause
//   HOST_FAULTS_PAUSE=fsync        before each fsync, a pause
//   HOST_FAULTS_MARK=PATH          made when a pause begins, so that a test knows
//   HOST_FAULTS_NO_LOCKS=1         flock fails with ENOLCK, as on a file system without locks
//   HOST_FAULTS_SLOW_WRITES=DIR    each write to a file in DIR waits a millisecond first, so
//                                  that a signal at a random moment often lands mid-file
// Built without the sanitizers, as a library of its own; only async-signal-safe calls.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long kPauseSeconds = 5;

bool PauseIs(const char* what) {
    const char* pause = getenv("HOST_FAULTS_PAUSE");
    return pause != nullptr && strcmp(pause, what) == 0;
}

// Marks the pause, then waits; a signal handled meanwhile ends the wait early.
void Pause() {
    if (const char* mark = getenv("HOST_FAULTS_MARK")) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
    }
    const timespec wait{kPauseSeconds, 0};
    nanosleep(&wait, nullptr);
}

const char* BaseName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// True when descriptor `fd` is open on a file directly in `directory`.
bool InDirectory(int fd, const char* directory) {
    char link[32] = "/proc/self/fd/";
    char digits[12];
    int n = 0;
    for (unsigned value = static_cast<unsigned>(fd); n == 0 || value > 0; value /= 10)
        digits[n++] = static_cast<char>('0' + value % 10);
    size_t at = strlen(link);
    while (n > 0) link[at++] = digits[--n];
    link[at] = '\0';
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    const size_t prefix = strlen(directory);
    return strncmp(target, directory, prefix) == 0 && target[prefix] == '/' &&
           strchr(target + prefix + 1, '/') == nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    const char* slow = getenv("HOST_FAULTS_SLOW_WRITES");
    if (slow != nullptr && *slow != '\0' && InDirectory(fd, slow)) {
        const int saved = errno;
        const timespec wait{0, 1000000};
        nanosleep(&wait, nullptr);
        errno = saved;
    }
    return real(fd, buffer, count);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    const char* pause = getenv("HOST_FAULTS_PAUSE");
    if (result == 0 && pause != nullptr && strncmp(pause, "rename:", 7) == 0 &&
        strcmp(BaseName(to), pause + 7) == 0) {
        const int saved = errno;
        Pause();
        errno = saved;
    }
    return result;
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (PauseIs("fsync")) Pause();
    return real(fd);
}

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    const char* noLocks = getenv("HOST_FAULTS_NO_LOCKS");
    if (noLocks != nullptr && *noLocks == '1') {
        errno = ENOLCK;
        return -1;
    }
    return real(fd, operation);
}

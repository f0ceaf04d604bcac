// Faults of the host for end-to-end tests, put in front of the C library with LD_PRELOAD:
// a pause at one step that a signal may then cut into, and a file system without locks.
//   HOST_FAULTS_PAUSE=rename:NAME  after a rename onto a file named NAME, a pause
//   HOST_FAULTS_PAUSE=fsync        before each fsync, a pause
//   HOST_FAULTS_MARK=PATH          made when a pause begins, so that a test knows
//   HOST_FAULTS_NO_LOCKS=1         flock fails with ENOLCK, as on a file system without locks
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

}  // namespace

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

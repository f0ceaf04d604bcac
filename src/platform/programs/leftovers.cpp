#include "platform/programs/leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Room for the system's processes; past it the rest are not seen.
constexpr int kMostProcesses = 1 << 14;
// Most children reaped in one call: a bound, never reached in practice.
constexpr int kMostReaps = 4096;

struct Process {
    pid_t pid;
    pid_t parent;
    pid_t group;
    bool alive;  // neither ended (a zombie) nor dying
    bool below;  // below Warpdeck
};

Process gProcesses[kMostProcesses];
int gCount = 0;
alignas(8) char gEntries[16384];

// The layout getdents64 fills.
struct LinuxDirent64 {
    uint64_t ino;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

// A decimal number from `text`, its end in `end`; -1 when there is none.
long Number(const char*& text, const char* end) {
    long value = -1;
    while (text < end && *text >= '0' && *text <= '9') {
        value = (value < 0 ? 0 : value * 10) + (*text - '0');
        ++text;
    }
    return value;
}

// "PID/stat", the file of a process in /proc.
void StatPath(pid_t pid, char (&path)[32]) {
    char digits[16];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + pid % 10);
        pid /= 10;
    } while (pid > 0);
    int at = 0;
    while (length > 0) path[at++] = digits[--length];
    std::memcpy(path + at, "/stat", 6);
}

// Reads /proc/PID/stat: the state, the parent and the group, which follow the name in
// parentheses (the name itself may hold any byte, so the last ')' ends it).
bool ReadStat(int proc, Process& process) {
    char path[32];
    StatPath(process.pid, path);
    const int fd = openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t n = read(fd, text, sizeof text);
    close(fd);
    if (n <= 0) return false;
    const char* end = text + n;
    const char* nameEnd = static_cast<const char*>(memrchr(text, ')', static_cast<size_t>(n)));
    if (nameEnd == nullptr || end - nameEnd < 5) return false;
    const char* cursor = nameEnd + 2;
    const char state = *cursor;
    cursor += 2;
    const long parent = Number(cursor, end);
    ++cursor;
    const long group = Number(cursor, end);
    if (parent < 0 || group < 0) return false;
    process.parent = static_cast<pid_t>(parent);
    process.group = static_cast<pid_t>(group);
    process.alive = state != 'Z' && state != 'X' && state != 'x';
    return true;
}

// The entry of process `pid`, when it was read: /proc lists processes in rising order, so
// a halving search finds it.
const Process* Find(pid_t pid) {
    int low = 0;
    int high = gCount;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (gProcesses[middle].pid < pid) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < gCount && gProcesses[low].pid == pid ? &gProcesses[low] : nullptr;
}

// Reads every process of the system into the table, in rising order, and marks those
// below Warpdeck. `proc` is /proc, open.
void Scan(int proc) {
    gCount = 0;
    lseek(proc, 0, SEEK_SET);
    bool rising = true;
    for (;;) {
        const long n = syscall(SYS_getdents64, proc, gEntries, sizeof gEntries);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(gEntries + at);
            at += entry->length;
            const char* name = entry->name;
            const char* nameEnd = name + strnlen(name, 16);
            const char* cursor = name;
            const long pid = Number(cursor, nameEnd);
            if (pid <= 0 || cursor != nameEnd || gCount == kMostProcesses) continue;
            Process& process = gProcesses[gCount];
            process.pid = static_cast<pid_t>(pid);
            process.below = false;
            if (!ReadStat(proc, process)) continue;
            rising = rising && (gCount == 0 || gProcesses[gCount - 1].pid < process.pid);
            ++gCount;
        }
    }
    // Listed otherwise (never seen): sorted, so that the search holds.
    for (int i = 1; !rising && i < gCount; ++i) {
        for (int j = i; j > 0 && gProcesses[j - 1].pid > gProcesses[j].pid; --j) {
            const Process moved = gProcesses[j];
            gProcesses[j] = gProcesses[j - 1];
            gProcesses[j - 1] = moved;
        }
    }
    // Marked from Warpdeck down, a generation a pass (a process's parent may come after it).
    const pid_t self = getpid();
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < gCount; ++i) {
            Process& process = gProcesses[i];
            if (process.below || process.pid == self) continue;
            const Process* parent = Find(process.parent);
            if (process.parent == self || (parent != nullptr && parent->below)) {
                process.below = true;
                more = true;
            }
        }
    }
}

int OpenProc() {
    return open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The signal to one process, through a descriptor of the process when the system has
// them: a number that changed hands between the reading and the signal is never hit.
void Signal(int proc, const Process& process, int sig) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));
    if (fd < 0) {
        if (errno == ENOSYS) kill(process.pid, sig);
        return;
    }
    Process now = process;
    if (ReadStat(proc, now) && now.parent == process.parent)
        syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
    close(fd);
}

}  // namespace

void PrepareToRunPrograms() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(SIGCHLD, &defaults, nullptr);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool LeftoversAlive() {
    const int savedErrno = errno;
    const int proc = OpenProc();
    if (proc < 0) return false;
    Scan(proc);
    close(proc);
    errno = savedErrno;
    for (int i = 0; i < gCount; ++i) {
        if (gProcesses[i].below && gProcesses[i].alive) return true;
    }
    return false;
}

void SignalLeftovers(int sig, pid_t program, pid_t group) {
    const int savedErrno = errno;
    const int proc = OpenProc();
    if (proc < 0) return;
    Scan(proc);
    for (int i = 0; i < gCount; ++i) {
        const Process& process = gProcesses[i];
        if (!process.below || !process.alive || process.pid == program ||
            (group > 0 && process.group == group)) {
            continue;
        }
        Signal(proc, process, sig);
        if (sig != SIGKILL && sig != SIGCONT) Signal(proc, process, SIGCONT);
    }
    close(proc);
    errno = savedErrno;
}

void ReapEndedChildren(pid_t keep) {
    const int savedErrno = errno;
    for (int i = 0; i < kMostReaps; ++i) {
        siginfo_t info{};
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0 ||
            info.si_pid == keep) {
            break;
        }
        waitpid(info.si_pid, nullptr, WNOHANG);
    }
    errno = savedErrno;
}

}  // namespace platform

// The real binary on a pseudo-terminal of 80 x 25, what /proc says of it, and a processor
// kept busy.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/bench.h"

namespace bench {

const char* Binary() {
    const char* other = std::getenv("WARPDECK_BENCH_BINARY");
    return other != nullptr && *other != '\0' ? other : WARPDECK_BINARY;
}

// A failed fork leaves pid at -1, which callers catch by testing it; a failure in the child shows
// only as an exit with 127 and no frame.
PtyChild StartOnPty(const PtyStart& how) {
    PtyChild child;
    child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0) return {};
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Set before the fork, so that the program finds 80 x 25 the first time it asks for the size.
    ioctl(child.master, TIOCSWINSZ, &size);
    const std::string slave = ptsname(child.master);
    child.pid = fork();
    if (child.pid == 0) {
        // A new session has no controlling terminal, and so the slave opened next, without
        // O_NOCTTY, becomes it.
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        dup2(fd, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("LANG", "C.UTF-8", 1);
        setenv("WARPDECK_DRIVE_C", Drive().root.c_str(), 1);
        setenv("WARPDECK_HOME", how.start.c_str(), 1);
        setenv("TERM", how.term, 1);
        setenv("COLORTERM", how.colorterm, 1);
        // Pinned before the busy processes are forked: they inherit the affinity and so compete
        // with Warpdeck for the same processor.
        if (how.processor >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(how.processor, &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(127);
        }
        for (int i = 0; i < how.busyProcesses; ++i) {
            if (fork() == 0) {
                // A group of its own, so that no signal to Warpdeck's reaches it, and gone
                // with Warpdeck.
                setpgid(0, 0);
                // The parent is the process that execs Warpdeck below under the same pid, so the
                // signal comes when Warpdeck ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                setpriority(PRIO_PROCESS, 0, 19);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
        }
        if (chdir(how.start.c_str()) != 0) _exit(127);
        execl(Binary(), Binary(), static_cast<char*>(nullptr));
        // _exit, not exit: the exit handlers and buffered output copied from the bench must not
        // run or be flushed here.
        _exit(127);
    }
    return child;
}

// Waits at most `wait` for output and appends one read of up to 8192 bytes. False stands for
// silence, end and error alike, so callers cannot tell a quiet program from one that has gone.
bool ReadSome(int fd, std::string& into, std::chrono::milliseconds wait) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

// Searches all that has been gathered, so a text split over two reads is found, and one already in
// `into` returns at once without reading.
bool ReadUntil(int fd, std::string& into, std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (into.find(text) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        ReadSome(fd, into, 20ms);
    }
    return true;
}

std::string DrainBytes(int fd, std::chrono::milliseconds quiet) {
    std::string bytes;
    while (ReadSome(fd, bytes, quiet)) {
    }
    return bytes;
}

size_t Drain(int fd, std::chrono::milliseconds quiet) {
    return DrainBytes(fd, quiet).size();
}

bool Send(const PtyChild& child, std::string_view keys) {
    return write(child.master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

// Waits until the child has gone and reaps it. The reset keeps a second call from signalling a pid
// that may by then be reused.
void Stop(PtyChild& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.master >= 0) close(child.master);
    child = {};
}

// The first Enter leaves the title screen. What follows is either the main menu or the game
// selection, from which a second Enter goes on to the menu.
bool AtMainMenu(PtyChild& child, std::string& output, const PtyStart& how) {
    child = StartOnPty(how);
    if (child.pid <= 0 || !ReadUntil(child.master, output, kFrameEnd, 10s) || !Send(child, "\r"))
        return false;
    const auto deadline = Clock::now() + 10s;
    while (output.find(kMenuShown) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        if (output.find(kGameChoice) != std::string::npos) {
            // The main menu is drawn over the selection as a difference, its title too:
            // it is there once the output has stopped.
            if (!Send(child, "\r")) return false;
            Drain(child.master, 200ms);
            return true;
        }
        ReadSome(child.master, output, 20ms);
    }
    return true;
}

long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    if (line.empty()) return -1;
    // The name in parentheses may itself hold spaces or a ')', so fields are counted from the last
    // ')': of "42 (a b) S 1" there remains "S 1", and the first word read is field 3.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // After the comm: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// `field` needs its colon, as the number is parsed from right behind it: "VmRSS:   5120 kB" with
// "VmRSS:" gives 5120, which ResidentMiB turns into 5. -1 means no such line or no such process.
long StatusKiB(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

double PeakMiB(pid_t pid) {
    return static_cast<double>(StatusKiB(pid, "VmHWM:")) / 1024;
}

double ResidentMiB(pid_t pid) {
    return static_cast<double>(StatusKiB(pid, "VmRSS:")) / 1024;
}

int Threads(pid_t pid) {
    int count = 0;
    if (DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

bool WaitForReadAhead(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Threads(pid) > 1) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Adds up the switches of the threads alive now. A thread that ends takes its count with it, so
// the difference of two totals holds only while the same threads run.
long WakeUps(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream status(tasks + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                    total += std::stol(line.substr(line.find(':') + 1));
                }
            }
        }
        closedir(dir);
    }
    return total;
}

}  // namespace bench

#include "platform/programs/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos/host_io.h"

extern char** environ;

namespace platform {

namespace {

// What the child needs, all made before the fork: after it, in a process that may have
// other threads, only async-signal-safe calls are safe.
struct ChildPlan {
    const char* path;
    char* const* argv;
    const char* workingDirectory;  // null for none
    int fds[3];
    bool ownGroup;
    int terminal;
    pid_t parent;
    int report;  // the write end of the pipe an exec that failed is told on
    int gate;    // the read end of the pipe the parent's go-ahead comes on; -1 for none
};

[[noreturn]] void Fail(int report) {
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// In the child, with every signal blocked since before the fork.
[[noreturn]] void RunChild(const ChildPlan& plan) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &defaults, nullptr);
    }
    if (plan.ownGroup) {
        setpgid(0, 0);
        // Allowed from the background as SIGTTOU is blocked; the parent does it again.
        if (plan.terminal >= 0) tcsetpgrp(plan.terminal, getpid());
    }
    // A Warpdeck killed outright takes the program with it. One that died before this
    // took effect is seen in the new parent.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != plan.parent) _exit(127);
    for (int target = 0; target < 3; ++target) {
        if (plan.fds[target] >= 0 && dup2(plan.fds[target], target) < 0) Fail(plan.report);
    }
    if (plan.workingDirectory != nullptr && chdir(plan.workingDirectory) != 0) Fail(plan.report);
    if (plan.gate >= 0) {
        // One byte says go; an end without it, a parent that gave up.
        char go = 0;
        ssize_t n;
        while ((n = read(plan.gate, &go, 1)) < 0 && errno == EINTR) {
        }
        if (n != 1) _exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(plan.path, plan.argv, environ);
    Fail(plan.report);
}

}  // namespace

int AboveStandard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

int SpawnProgram(const SpawnRequest& request, pid_t& pid) {
    pid = 0;
    if (request.argv.empty()) return EINVAL;
    std::vector<char*> argv;
    for (const std::string& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return errno;
    const Descriptor readEnd(AboveStandard(ends[0]));
    Descriptor writeEnd(AboveStandard(ends[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0) return EMFILE;
    Descriptor gateRead;
    Descriptor gateWrite;
    if (request.beforeExec != nullptr) {
        int gate[2];
        if (pipe2(gate, O_CLOEXEC) != 0) return errno;
        gateRead.Reset(AboveStandard(gate[0]));
        gateWrite.Reset(AboveStandard(gate[1]));
        if (gateRead.get() < 0 || gateWrite.get() < 0) return EMFILE;
    }
    const ChildPlan plan{
        request.argv[0].c_str(),
        argv.data(),
        request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
        {request.input, request.output, request.error},
        request.ownGroup,
        request.ownGroup ? request.foregroundTerminal : -1,
        getpid(),
        writeEnd.get(),
        gateRead.get()};

    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = fork();
    if (child == 0) RunChild(plan);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0) return forkError;
    writeEnd.Reset();
    if (request.beforeExec != nullptr) {
        gateRead.Reset();
        // Done here as well as in the child, whichever comes first, so that the group and
        // the foreground are the child's before the parent acts on them.
        if (request.ownGroup) {
            setpgid(child, child);
            if (request.foregroundTerminal >= 0) tcsetpgrp(request.foregroundTerminal, child);
        }
        request.beforeExec();
        WriteAll(gateWrite.get(), std::string_view("\1", 1));
        gateWrite.Reset();
    }

    // Nothing comes before the exec closes the pipe; an error number when it failed.
    int error = 0;
    if (ReadSome(readEnd.get(), reinterpret_cast<char*>(&error), sizeof error) ==
        static_cast<ssize_t>(sizeof error)) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return error;
    }
    pid = child;
    return 0;
}

}  // namespace platform

/*
 * Runs a callable in a forked child and passes its cost back to the parent through a pipe. The
 * child reads its /proc counters before and after the body, writes the whole RunCost as raw bytes
 * and leaves; the parent reads those bytes and then reaps the child. Anything but a full struct,
 * as when the child dies early, gives a default RunCost, whose ok is false.
 */
#include "harness/measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace harness {

namespace {

// A "Name: value" field of a /proc file, -1 when it is not there.
long long ProcField(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string key;
    long long value = -1;
    while (in >> key) {
        if (key == name) {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

}  // namespace

RunCost MeasureInChild(const std::function<bool()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(fds[0]);
        RunCost cost;
        // Fork starts the child's peak at its resident size.
        const long long rssBefore = ProcField("/proc/self/status", "VmRSS:");
        const long long readBefore = ProcField("/proc/self/io", "rchar:");
        const auto start = std::chrono::steady_clock::now();
        try {
            cost.ok = body();
        } catch (...) {
            cost.ok = false;
        }
        cost.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.peakGrowthKiB =
            static_cast<long>(ProcField("/proc/self/status", "VmHWM:") - rssBefore);
        cost.bytesRead = ProcField("/proc/self/io", "rchar:") - readBefore;
        const bool written = write(fds[1], &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost);
        // _exit skips the exit handlers and stdio buffers inherited from the test process, which
        // would otherwise run or be flushed twice.
        _exit(written ? 0 : 1);
    }
    // With this write end open, the read would wait forever for a child that died without writing.
    close(fds[1]);
    RunCost cost;
    if (read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) cost = RunCost{};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return cost;
}

}  // namespace harness

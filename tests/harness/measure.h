// Measuring what a piece of a run costs: it runs in a child process of its own, whose peak
// resident memory starts at what it shares with the test, so the growth it reports is the
// run's alone, whatever the test process did before.
#pragma once

#include <functional>

namespace harness {

struct RunCost {
    bool ok = false;           // what the body answered (false when the child failed)
    long peakGrowthKiB = -1;   // peak resident memory over the run, above its start
    long long bytesRead = -1;  // bytes read from files and devices
    double seconds = -1;       // wall-clock time
};

// Runs `body` in a forked child and reports its cost; the body's checks must be in its
// answer, as the child's state goes with it.
RunCost MeasureInChild(const std::function<bool()>& body);

}  // namespace harness

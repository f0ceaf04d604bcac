#include "platform/programs/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/programs/ending_signals.h"

namespace platform {

namespace {

// DOSBox's directory, its three entries and PARMS.BAT, with room to spare.
constexpr int kMostPaths = 8;

// Read by the signal handlers: a slot's path is written before it is marked as noted,
// and the ending signals are held back while that happens.
struct TemporaryPaths {
    char path[kMostPaths][PATH_MAX] = {};
    volatile sig_atomic_t noted[kMostPaths] = {};  // 0 when free, else the order it was noted in
    sig_atomic_t nextOrder = 1;
};

TemporaryPaths gPaths;

std::optional<std::string> HostPathOf(std::string_view dosPath) {
    try {
        return ResolveDosPath(dosPath, "find");
    } catch (const DosError&) {
        return std::nullopt;
    }
}

}  // namespace

void NoteTemporaryPath(const std::string& hostPath) {
    if (hostPath.empty() || hostPath.size() >= PATH_MAX) return;
    const EndingSignalsHeld held;
    for (int i = 0; i < kMostPaths; ++i) {
        if (gPaths.noted[i] != 0) continue;
        std::memcpy(gPaths.path[i], hostPath.c_str(), hostPath.size() + 1);
        gPaths.noted[i] = gPaths.nextOrder++;
        return;
    }
}

void ForgetTemporaryPath(const std::string& hostPath) {
    const EndingSignalsHeld held;
    for (int i = 0; i < kMostPaths; ++i) {
        if (gPaths.noted[i] != 0 && hostPath == gPaths.path[i]) gPaths.noted[i] = 0;
    }
}

std::string MakeTemporaryDirectory(std::string pattern) {
    const EndingSignalsHeld held;
    if (mkdtemp(pattern.data()) == nullptr) return {};
    NoteTemporaryPath(pattern);
    return pattern;
}

void NoteTemporaryFile(std::string_view dosPath) {
    if (const auto host = HostPathOf(dosPath)) NoteTemporaryPath(*host);
}

void ForgetTemporaryFile(std::string_view dosPath) {
    if (const auto host = HostPathOf(dosPath)) ForgetTemporaryPath(*host);
}

void RemoveTemporaryPaths() {
    const int savedErrno = errno;
    for (;;) {
        int newest = -1;
        for (int i = 0; i < kMostPaths; ++i) {
            if (gPaths.noted[i] != 0 && (newest < 0 || gPaths.noted[i] > gPaths.noted[newest])) {
                newest = i;
            }
        }
        if (newest < 0) break;
        if (unlink(gPaths.path[newest]) != 0 && errno == EISDIR) rmdir(gPaths.path[newest]);
        gPaths.noted[newest] = 0;
    }
    errno = savedErrno;
}

}  // namespace platform

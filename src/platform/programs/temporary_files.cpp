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

// DOSBox's directory and its three entries, PARMS.BAT, and a directory of response-file
// copies with a few copies in it. Past that a path is not noted, and only its owner
// removes it.
constexpr int kMostPaths = 16;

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

std::string TemporaryDirectoryPattern(std::string_view prefix) {
    const char* tmp = std::getenv("TMPDIR");
    const bool tmpUsable = tmp != nullptr && *tmp == '/' && std::strpbrk(tmp, "\"\r\n") == nullptr;
    return std::string(tmpUsable ? tmp : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
    std::string pattern = TemporaryDirectoryPattern(prefix);
    const EndingSignalsHeld held;
    if (mkdtemp(pattern.data()) == nullptr) return;
    NoteTemporaryPath(pattern);
    path_ = std::move(pattern);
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

std::string TemporaryDirectory::Entry(std::string_view name) {
    entries_.push_back(path_ + "/" + std::string(name));
    NoteTemporaryPath(entries_.back());
    return entries_.back();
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

#include "platform/dos/directory_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"

namespace platform {

namespace {

struct HeldDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<Descriptor> lock;
};

// The directories this run holds: a few at most, one for each game directory.
std::vector<HeldDirectory> gHeld;

// The directory, open, and its identity; nothing when it cannot be reached.
std::optional<HeldDirectory> Open(std::string_view dosDirectory) {
    std::string host;
    try {
        host = ResolveDosDirectory(dosDirectory, "find");
    } catch (const DosError&) {
        return std::nullopt;
    }
    auto lock = std::make_unique<Descriptor>(
        OpenHostFile(host, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (lock->get() < 0 || fstat(lock->get(), &st) != 0) return std::nullopt;
    return HeldDirectory{st.st_dev, st.st_ino, std::move(lock)};
}

std::vector<HeldDirectory>::iterator Find(const HeldDirectory& directory) {
    for (auto it = gHeld.begin(); it != gHeld.end(); ++it) {
        if (it->device == directory.device && it->inode == directory.inode) return it;
    }
    return gHeld.end();
}

}  // namespace

DirectoryClaim ClaimDirectory(std::string_view dosDirectory) {
    std::optional<HeldDirectory> directory = Open(dosDirectory);
    if (!directory) return DirectoryClaim::Unlockable;
    // One lock a directory: a second of our own on it would wait for the first.
    if (Find(*directory) != gHeld.end()) return DirectoryClaim::Ours;
    if (flock(directory->lock->get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? DirectoryClaim::Another : DirectoryClaim::Unlockable;
    }
    gHeld.push_back(std::move(*directory));
    return DirectoryClaim::Ours;
}

void ReleaseDirectory(std::string_view dosDirectory) {
    const std::optional<HeldDirectory> directory = Open(dosDirectory);
    if (!directory) return;
    if (const auto it = Find(*directory); it != gHeld.end()) gHeld.erase(it);
}

}  // namespace platform

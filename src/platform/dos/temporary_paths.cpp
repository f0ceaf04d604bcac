#include "platform/dos/temporary_paths.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/ending_signals.h"

namespace platform {

namespace {

// One noted path. The handlers walk the list from its newest node on; a node is linked in
// whole and unlinked with the ending signals held back, so they never see one half made.
struct NotedPath {
    explicit NotedPath(const std::string& hostPath, NotedPath* older)
        : path(hostPath), next(older) {}
    const std::string path;
    NotedPath* next;
    volatile sig_atomic_t removed = 0;  // the handler has removed it already
};

NotedPath* gNewest = nullptr;

}  // namespace

void NoteTemporaryPath(const std::string& hostPath) {
    if (hostPath.empty()) return;
    auto* node = new NotedPath(hostPath, nullptr);
    const EndingSignalsHeld held;
    node->next = gNewest;
    gNewest = node;
}

void ForgetTemporaryPath(const std::string& hostPath) {
    const EndingSignalsHeld held;
    for (NotedPath** link = &gNewest; *link != nullptr;) {
        NotedPath* node = *link;
        if (node->path == hostPath) {
            *link = node->next;
            delete node;
        } else {
            link = &node->next;
        }
    }
}

void RemoveTemporaryPaths() {
    const int savedErrno = errno;
    // Left linked, so that nothing is freed here and an owner that goes on (an exit's
    // destructors) still finds its node to forget.
    for (NotedPath* node = gNewest; node != nullptr; node = node->next) {
        if (node->removed != 0) continue;
        const char* path = node->path.c_str();
        if (unlink(path) != 0 && errno == EISDIR) rmdir(path);
        node->removed = 1;
    }
    errno = savedErrno;
}

}  // namespace platform

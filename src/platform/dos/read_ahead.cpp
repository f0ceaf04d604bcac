// The games' directories read ahead: each on a thread of its own at the lowest priority,
// at most four at once, once the directory has settled, its index cached; all of them
// stopped when a game is launched.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>

#include "platform/dos/directory.h"
#include "platform/dos/directory_reading.h"
#include "platform/dos/host_io.h"
#include "platform/dos/name_cache.h"

namespace platform {

namespace {

// At most this many directories are read ahead at once; a request beyond is dropped.
constexpr size_t kMostReadersAhead = 4;

// Set once a program is being launched: what the readers ahead have not finished is of no
// use any more, and their work would only slow the launch down. Read between two steps.
std::atomic<bool> gStopReadingAhead{false};
thread_local bool tReadingAhead = false;  // on a reader ahead's own thread

// The host directories a reader ahead is at. Never destroyed, so that a reader still at
// work when the program ends finds it there.
struct ReadersAhead {
    std::mutex lock;
    std::set<std::string> directories;
};

ReadersAhead& TheReadersAhead() {
    static ReadersAhead* const readers = new ReadersAhead;
    return *readers;
}

// The reader ahead runs when nothing else wants the processor, so that a key the user
// presses meanwhile is never kept waiting, even with a single processor.
void LowerOwnPriority() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// The reader ahead: waits for the directory to settle, reads it, and caches what it read
// if it did not change meanwhile.
void ReadAhead(const std::string& hostDirectory) {
    LowerOwnPriority();
    tReadingAhead = true;
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries && !gStopReadingAhead.load(); ++attempt) {
        const Descriptor dir(OpenHostFile(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (dir.get() < 0 || fstat(dir.get(), &st) != 0 || CachedIndexOf(st)) break;
        if (const int64_t wait = UntilSettled(dir.get(), st); wait >= 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait + 1'000'000));
            continue;
        }
        int error = 0;
        std::shared_ptr<NameIndex> index;
        try {
            index = BuildIndex(dir.get(), st, error);
        } catch (const std::bad_alloc&) {
            break;  // nothing is cached; lookups there read the directory themselves
        }
        if (!index) break;
        struct stat after {};
        if (fstat(dir.get(), &after) == 0 && SameTime(after.st_mtim, st.st_mtim)) {
            AddToCache(std::move(index));
            break;
        }
    }
    ReadersAhead& readers = TheReadersAhead();
    const std::lock_guard<std::mutex> guard(readers.lock);
    readers.directories.erase(hostDirectory);
}

}  // namespace

bool ReadingAheadCancelled() {
    return tReadingAhead && gStopReadingAhead.load(std::memory_order_relaxed);
}

void ReadAheadHostDirectory(const std::string& hostDirectory) {
    if (gStopReadingAhead.load()) return;
    struct stat st {};
    if (stat(hostDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || CachedIndexOf(st)) return;
    {
        ReadersAhead& readers = TheReadersAhead();
        const std::lock_guard<std::mutex> guard(readers.lock);
        if (readers.directories.size() >= kMostReadersAhead ||
            !readers.directories.insert(hostDirectory).second) {
            return;
        }
    }
    // The reader takes no signal: the handlers run on the thread that waits for input and
    // for programs.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread(ReadAhead, hostDirectory).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void StopReadingAhead() {
    gStopReadingAhead.store(true);
}

void ResumeReadingAhead() {
    gStopReadingAhead.store(false);
}

}  // namespace platform

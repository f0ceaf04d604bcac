// The games' directories read ahead: each on a thread of its own at the lowest priority,
// at most four at once, once the directory has settled, its index cached; a screen that
// needs the index meanwhile takes the reading over; all of them stopped when a game is
// launched.
#include "platform/dos/read_ahead.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// A reading a reader ahead is at. The reader holds `lock` for each step; a screen that
// takes the reading over sets `wanted`, which ends a long step (a sort) early, and takes
// the lock between two steps.
}  // namespace

struct SharedReading {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::timed_mutex lock;
    std::atomic<bool> wanted{false};
    std::atomic<size_t> entriesRead{0};     // by the first reading through, after each step
    std::unique_ptr<IndexReading> reading;  // null once taken over or finished
};

namespace {

// The host directories a reader ahead is at, and their readings. Never destroyed, so that
// a reader still at work when the program ends finds it there.
struct ReadersAhead {
    std::mutex lock;
    std::set<std::string> directories;
    std::vector<std::shared_ptr<SharedReading>> readings;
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

enum class Outcome { Cached, Changed, Ended };

// One reading of the directory as `st` describes it, shared while it lasts.
Outcome ReadShared(int dirfd, const struct stat& st) {
    auto shared = std::make_shared<SharedReading>();
    shared->device = st.st_dev;
    shared->inode = st.st_ino;
    shared->modified = st.st_mtim;
    shared->reading = std::make_unique<IndexReading>(dirfd, st);
    ReadersAhead& readers = TheReadersAhead();
    {
        const std::lock_guard<std::mutex> guard(readers.lock);
        readers.readings.push_back(shared);
    }
    Outcome outcome = Outcome::Ended;
    for (;;) {
        const std::lock_guard<std::timed_mutex> guard(shared->lock);
        if (!shared->reading || shared->wanted.load() || gStopReadingAhead.load()) break;
        if (shared->reading->Step(IndexVisit(), &shared->wanted)) {
            shared->entriesRead.store(shared->reading->EntriesRead(), std::memory_order_relaxed);
            continue;
        }
        int error = 0;
        const std::shared_ptr<NameIndex> index = shared->reading->Index(error);
        shared->reading.reset();
        struct stat after {};
        if (index && fstat(dirfd, &after) == 0 && SameTime(after.st_mtim, st.st_mtim)) {
            // Cached before the lock goes, so that a screen that came for the reading finds
            // the index instead.
            AddToCache(index);
            outcome = Outcome::Cached;
        } else if (index) {
            outcome = Outcome::Changed;
        }
        break;
    }
    const std::lock_guard<std::mutex> guard(readers.lock);
    std::erase(readers.readings, shared);
    return outcome;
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
        if (const int64_t wait = UntilSettled(st); wait >= 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait + 1'000'000));
            continue;
        }
        Outcome outcome = Outcome::Ended;
        try {
            outcome = ReadShared(dir.get(), st);
        } catch (const std::bad_alloc&) {
            break;  // nothing is cached; lookups there read the directory themselves
        }
        if (outcome != Outcome::Changed) break;
    }
    ReadersAhead& readers = TheReadersAhead();
    const std::lock_guard<std::mutex> guard(readers.lock);
    readers.directories.erase(hostDirectory);
}

}  // namespace

bool ReadingAheadCancelled() {
    return tReadingAhead && gStopReadingAhead.load(std::memory_order_relaxed);
}

ReadingAheadClaim::ReadingAheadClaim(const struct stat& st) {
    ReadersAhead& readers = TheReadersAhead();
    const std::lock_guard<std::mutex> guard(readers.lock);
    for (const std::shared_ptr<SharedReading>& r : readers.readings) {
        if (r->device == st.st_dev && r->inode == st.st_ino && SameTime(r->modified, st.st_mtim)) {
            shared_ = r;
        }
    }
    if (shared_) shared_->wanted.store(true);
}

ReadingAheadClaim::~ReadingAheadClaim() = default;

bool ReadingAheadClaim::TryTake(std::unique_ptr<IndexReading>& reading,
                                std::chrono::milliseconds wait) {
    if (!shared_) return true;
    std::unique_lock<std::timed_mutex> guard(shared_->lock, std::defer_lock);
    if (wait.count() > 0 ? !guard.try_lock_for(wait) : !guard.try_lock()) return false;
    reading = std::move(shared_->reading);
    return true;
}

size_t ReadingAheadClaim::EntriesRead() const {
    return shared_ ? shared_->entriesRead.load(std::memory_order_relaxed) : 0;
}

void ReadingAheadClaim::Take(std::unique_ptr<IndexReading>& reading) {
    if (!shared_) return;
    const std::lock_guard<std::timed_mutex> guard(shared_->lock);
    reading = std::move(shared_->reading);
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

bool ReadingAhead(const std::string& hostDirectory) {
    ReadersAhead& readers = TheReadersAhead();
    const std::lock_guard<std::mutex> guard(readers.lock);
    return readers.directories.count(hostDirectory) != 0;
}

void StopReadingAhead() {
    gStopReadingAhead.store(true);
}

void ResumeReadingAhead() {
    gStopReadingAhead.store(false);
}

}  // namespace platform

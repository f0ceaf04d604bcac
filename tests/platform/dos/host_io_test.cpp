#include "platform/dos/host_io.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::atomic<int> gInterruptions{0};
void CountInterruption(int) {
    ++gInterruptions;
}

// A handler without SA_RESTART: every blocking read or write it lands in fails with EINTR.
class InterruptingSignal {
  public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = CountInterruption;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, &saved_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR2, &saved_, nullptr); }

  private:
    struct sigaction saved_ {};
};

TEST(HostIo, ReadsAndWritesThroughAPipeCarryEveryByteWhileSignalsInterruptThem) {
    const InterruptingSignal signal;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string sent(4 << 20, '\0');
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);

    std::atomic<bool> done{false};
    int writeResult = -1;
    std::thread writer([&] {
        // The reader waits on an empty pipe first, where signals find it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        writeResult = platform::WriteAll(ends[1], sent);
        close(ends[1]);
    });
    const pthread_t reader = pthread_self();
    const pthread_t writerThread = writer.native_handle();
    std::thread interrupter([&] {
        while (!done) {
            pthread_kill(reader, SIGUSR2);
            pthread_kill(writerThread, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::string received;
    int failedReads = 0;
    char chunk[1000];
    for (;;) {
        const ssize_t n = platform::ReadSome(ends[0], chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            // Counted, and the pipe drained all the same so that the writer can finish.
            ++failedReads;
            if (errno != EINTR) break;
            continue;
        }
        received.append(chunk, static_cast<size_t>(n));
        // A slow reader keeps the writer blocked on a full pipe, where signals find it.
        if (received.size() % 65536 < sizeof chunk) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    writer.join();
    done = true;
    interrupter.join();
    close(ends[0]);

    EXPECT_EQ(failedReads, 0);
    EXPECT_EQ(writeResult, 0);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
    EXPECT_GT(gInterruptions.load(), 0);
}

}  // namespace

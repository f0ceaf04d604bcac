#include "platform/dos/host_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr size_t kChunk = 4096;
// How long a full descriptor is waited for before it is tried again.
constexpr int kFullWaitMs = 100;

}  // namespace

ssize_t ReadSome(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd pfd{fd, POLLOUT, 0};
            poll(&pfd, 1, kFullWaitMs);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int OpenHostFile(const std::string& path, int flags, mode_t mode) {
    for (;;) {
        const int fd = open(path.c_str(), flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void Descriptor::Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit) {
    // Non-blocking, so that a FIFO in its place cannot hold the program up.
    const Descriptor file(OpenHostFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return std::nullopt;
    struct stat st {};
    if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string content;
    char chunk[kChunk];
    for (;;) {
        const ssize_t n = ReadSome(file.get(), chunk, sizeof chunk);
        if (n < 0) return std::nullopt;
        if (n == 0) return content;
        content.append(chunk, static_cast<size_t>(n));
        if (content.size() > limit) return std::nullopt;
    }
}

int WriteWholeFile(const std::string& path, std::string_view content) {
    const int fd = OpenHostFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const int error = WriteAll(fd, content);
    if (close(fd) != 0 && error == 0) return errno;
    return error;
}

}  // namespace platform

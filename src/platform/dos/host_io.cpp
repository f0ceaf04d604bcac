#include "platform/dos/host_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/dos/host_paths.h"
#include "platform/dos/temporary_paths.h"

namespace platform {

namespace {

constexpr size_t kChunk = 4096;
// How long a full descriptor is waited for before it is tried again.
constexpr int kFullWaitMs = 100;
// Names a temporary file may try before its directory is taken to be unusable.
constexpr int kTemporaryNameTries = 100;

std::atomic<unsigned> gTemporaryNumber{0};

}  // namespace

ssize_t ReadSome(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

ssize_t ReadSomeAt(int fd, char* buffer, size_t size, uint64_t offset) {
    for (;;) {
        const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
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

int WriteStandardOutput(std::string_view text) {
    return WriteAll(STDOUT_FILENO, text);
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

int ReplaceFile(const std::string& path, std::optional<mode_t> mode,
                const std::function<int(int fd)>& fill) {
    // Hidden beside the file, so that the rename stays on one file system and a listing
    // never shows it.
    const std::string directory = HostDirectoryOf(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary = JoinHostPath(directory, ".warpdeck-" + std::to_string(getpid()) + "-" +
                                                std::to_string(gTemporaryNumber++));
        // Noted before it exists, so that a signal that ends the run meanwhile removes it.
        NoteTemporaryPath(temporary);
        fd = OpenHostFile(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            ForgetTemporaryPath(temporary);
            if (error != EEXIST || attempt == kTemporaryNameTries) return error;
        }
    }
    int error = fill(fd);
    struct stat old {};
    if (error == 0 && mode) {
        if (fchmod(fd, *mode) != 0) error = errno;
    } else if (error == 0 && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // The owner first, as a change of owner clears the set-id bits. Only root may
        // give a file to another owner; refused, the new file is the user's own.
        [[maybe_unused]] const bool sameOwner = fchown(fd, old.st_uid, old.st_gid) == 0;
        if (fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    }
    // On the disk before it takes the old file's place, so that a crash leaves one or the
    // other whole.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    ForgetTemporaryPath(temporary);
    return error;
}

}  // namespace platform

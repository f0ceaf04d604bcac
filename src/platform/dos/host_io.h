// Reads and writes on host descriptors that a signal never cuts short: every loop of the
// layer that reads or writes goes through these, so none handles EINTR by hand.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// read(2), started again when a signal interrupts it: returns what read returns, with
// errno set when that is -1 (never EINTR).
ssize_t ReadSome(int fd, char* buffer, size_t size);
// pread(2) the same way: up to `size` bytes at `offset`, the descriptor's own position
// left where it is.
ssize_t ReadSomeAt(int fd, char* buffer, size_t size, uint64_t offset);

// Writes every byte. A descriptor that is full (non-blocking) is waited for. Returns 0,
// or the error that stopped it (ENOSPC when the system took no byte).
int WriteAll(int fd, std::string_view bytes);

// All of `text` to standard output, as WriteAll writes it: 0, or the error that stopped it
// (a full disk, a closed pipe).
int WriteStandardOutput(std::string_view text);

// open(2), started again when a signal interrupts it: a descriptor, or -1 with errno set.
int OpenHostFile(const std::string& path, int flags, mode_t mode = 0);

// A descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// The whole of a regular file; nothing when it cannot be opened or read, is not a regular
// file, or is longer than `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// Creates or empties the file (mode 0600, for files of our own) and writes `content`.
// Returns 0 or the error.
int WriteWholeFile(const std::string& path, std::string_view content);

// Puts a new file in place of `path` only once it is complete: a temporary file beside it
// is filled by `fill` (0 or an error number), given `mode` (none: the old file's mode and
// owner when a regular file stands there, else what a new file gets) and renamed over
// `path`; a link at `path` is itself replaced, what it leads to never touched. On any
// failure the temporary file goes and whatever stood at `path` stays as it was. Returns 0
// or the error.
int ReplaceFile(const std::string& path, std::optional<mode_t> mode,
                const std::function<int(int fd)>& fill);

}  // namespace platform

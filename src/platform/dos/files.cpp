// The numbered files and the operations on a file by its DOS name: open, read and write a
// line or bytes, close; delete, the tests of what stands at a name, a whole file replaced.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"

namespace platform {

namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 15;
constexpr size_t kReadChunk = 4096;

struct OpenFile {
    int fd = -1;                      // host descriptor, -1 when the number is free
    FileMode mode = FileMode::Input;  // how it was opened
    std::string dosPath;              // absolute DOS path, for error reports
    std::string hostPath;             // and the host path beside it
    std::string buffer;               // bytes read ahead and not yet handed out
    size_t bufferPos = 0;             // first byte of `buffer` not yet handed out
};

std::array<OpenFile, kLastNumber + 1> gFiles{};

std::string NumberText(int number) {
    return "#" + std::to_string(number);
}

OpenFile& OpenNumber(int number, std::string_view operation) {
    if (number < kFirstNumber || number > kLastNumber || gFiles[number].fd < 0) {
        throw DosError(std::string(operation), NumberText(number), "bad file number");
    }
    return gFiles[number];
}

bool CanRead(FileMode mode) {
    return mode == FileMode::Input || mode == FileMode::ReadWrite;
}

size_t Buffered(const OpenFile& file) {
    return file.buffer.size() - file.bufferPos;
}

// Reads more bytes into the buffer, after those not yet handed out; false at the end of
// the file. The buffer never holds more than what a read looks ahead plus one chunk.
bool Fill(OpenFile& file) {
    file.buffer.erase(0, file.bufferPos);
    file.bufferPos = 0;
    char chunk[kReadChunk];
    const ssize_t n = ReadSome(file.fd, chunk, sizeof chunk);
    if (n < 0) throw DosError("read", file.dosPath, DosReason(errno), file.hostPath);
    file.buffer.append(chunk, static_cast<size_t>(n));
    return n > 0;
}

OpenFile& ReadableNumber(int number) {
    OpenFile& file = OpenNumber(number, "read");
    if (!CanRead(file.mode)) throw DosError("read", file.dosPath, "bad file mode", file.hostPath);
    return file;
}

// Why what stands at a name cannot be opened as a file.
std::string NotAFile(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? "permission denied" : "not a regular file";
}

// The name's own status, a link not followed; nothing when there is no such name or the
// path cannot be resolved.
std::optional<struct stat> OwnStatus(std::string_view dosPath) {
    try {
        const std::string host = ResolveDosPath(dosPath, "find");
        struct stat st {};
        if (lstat(host.c_str(), &st) == 0) return st;
    } catch (const DosError&) {
    }
    return std::nullopt;
}

// Up to `limit` bytes from the start of the regular file at `host`; nothing from anything
// else. Opened without blocking, so that a pipe there is never waited on.
std::string HeadOfFile(const std::string& host, size_t limit) {
    const Descriptor fd(OpenHostFile(host, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string head(limit, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ReadSomeAt(fd.get(), head.data() + got, head.size() - got, got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    head.resize(got);
    return head;
}

// True when `host` is a regular file whose first line is `line` (ended by CR LF, LF or
// the file's end).
bool BeginsWithLine(const std::string& host, std::string_view line) {
    const std::string head = HeadOfFile(host, line.size() + 2);
    if (!std::string_view(head).starts_with(line)) return false;
    const std::string_view end = std::string_view(head).substr(line.size());
    return end.empty() || end.starts_with("\n") || end.starts_with("\r\n");
}

}  // namespace

void FileOpen(int number, std::string_view dosPath, FileMode mode) {
    const std::string shown = AbsoluteDosPath(dosPath);
    if (number < kFirstNumber || number > kLastNumber) {
        throw DosError("open", shown, "bad file number", HostPathForReport(dosPath));
    }
    if (gFiles[number].fd >= 0) {
        throw DosError("open", shown, "file already open", HostPathForReport(dosPath));
    }
    // A file DOS creates gets its name upper-cased; one that exists in any case is reused.
    const std::string host = ResolveDosPath(
        dosPath, "open", mode == FileMode::Input ? NewName::AsTyped : NewName::UpperCased);
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::Input:
            flags |= O_RDONLY;
            break;
        case FileMode::Output:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case FileMode::Append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        case FileMode::ReadWrite:
            flags |= O_RDWR | O_CREAT;
            break;
    }
    // Only a regular file (or a link to one) is a file: a pipe, a device or a socket in
    // its place is refused before it is opened, and opened without blocking, in case one
    // took its place since, then checked again. A directory is refused as DOS refuses it.
    struct stat st {};
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw DosError("open", shown, NotAFile(st), host);
    }
    const int fd = OpenHostFile(host, flags | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) throw DosError("open", shown, DosReason(errno), host);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw DosError("open", shown, NotAFile(st), host);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    gFiles[number] = OpenFile{fd, mode, shown, host, {}, 0};
}

bool FileOpenFound(int number, std::string_view dosPath, Lookup lookup) {
    const std::string shown = AbsoluteDosPath(dosPath);
    if (number < kFirstNumber || number > kLastNumber) {
        throw DosError("open", shown, "bad file number", HostPathForReport(dosPath));
    }
    if (gFiles[number].fd >= 0) {
        throw DosError("open", shown, "file already open", HostPathForReport(dosPath));
    }
    std::string host;
    try {
        host = ResolveDosPath(dosPath, "open", NewName::AsTyped, lookup);
    } catch (const DosError&) {
        return false;
    }
    // As FileOpen opens: nothing but a regular file, never waited on.
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const int fd = OpenHostFile(host, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    gFiles[number] = OpenFile{fd, FileMode::Input, shown, host, {}, 0};
    return true;
}

void FileClose(int number) {
    if (number < kFirstNumber || number > kLastNumber || gFiles[number].fd < 0) return;
    OpenFile file = std::move(gFiles[number]);
    gFiles[number] = OpenFile{};
    // Writes go straight to the file, but a network or fuse file system may still report a
    // failed write only now.
    if (close(file.fd) != 0 && errno != EINTR) {
        throw DosError("close", file.dosPath, DosReason(errno), file.hostPath);
    }
}

int FreeFileNumber() {
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        if (gFiles[number].fd < 0) return number;
    }
    throw DosError("open", "", "too many open files");
}

void CloseAllFiles() {
    // Every number is closed even when one fails; the first failure is reported after.
    std::optional<DosError> firstError;
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
        try {
            FileClose(number);
        } catch (const DosError& error) {
            if (!firstError) firstError = error;
        }
    }
    if (firstError) throw *firstError;
}

bool FileIsOpen(int number) {
    return number >= kFirstNumber && number <= kLastNumber && gFiles[number].fd >= 0;
}

int64_t FileLength(int number) {
    const OpenFile& file = OpenNumber(number, "length");
    struct stat st {};
    if (fstat(file.fd, &st) != 0) {
        throw DosError("length", file.dosPath, DosReason(errno), file.hostPath);
    }
    return static_cast<int64_t>(st.st_size);
}

bool FileAtEnd(int number) {
    OpenFile& file = OpenNumber(number, "end test");
    if (!CanRead(file.mode)) return true;
    return Buffered(file) == 0 && !Fill(file);
}

bool FileReadLinePart(int number, size_t limit, std::string& text) {
    OpenFile& file = ReadableNumber(number);
    if (Buffered(file) == 0 && !Fill(file)) throw ReadPastEndError(file.dosPath, file.hostPath);
    limit = std::max<size_t>(limit, 1);
    // The line's end is looked for among the next limit + 2 bytes: the text, and a CR LF
    // right after a text of exactly `limit` bytes.
    const size_t window = limit + 2;
    size_t scanned = 0;  // bytes ahead known to hold no LF
    for (;;) {
        const size_t available = Buffered(file);
        const char* begin = file.buffer.data() + file.bufferPos;
        const size_t upTo = std::min(available, window);
        const char* lf =
            static_cast<const char*>(std::memchr(begin + scanned, '\n', upTo - scanned));
        bool atEnd = false;
        if (lf == nullptr && available < window) {
            scanned = upTo;
            if (Fill(file)) continue;  // more bytes may hold the end
            atEnd = true;              // a last line without an end
            begin = file.buffer.data() + file.bufferPos;
        }
        const bool ended = lf != nullptr || atEnd;
        size_t length = lf != nullptr ? static_cast<size_t>(lf - begin) : available;
        const size_t consumed = lf != nullptr ? length + 1 : length;
        if (ended && length > 0 && begin[length - 1] == '\r') --length;
        if (ended && length <= limit) {
            text.assign(begin, length);
            file.bufferPos += consumed;
            return true;
        }
        // The line goes on past the limit: its first `limit` bytes now, the rest later.
        text.assign(begin, limit);
        file.bufferPos += limit;
        return false;
    }
}

std::string FileReadLine(int number) {
    std::string line;
    std::string part;
    bool ended = false;
    while (!ended) {
        ended = FileReadLinePart(number, kReadChunk, part);
        line += part;
    }
    return line;
}

std::string FileReadBytes(int number, size_t count) {
    OpenFile& file = ReadableNumber(number);
    if (count == 0) return {};
    if (Buffered(file) == 0 && !Fill(file)) throw ReadPastEndError(file.dosPath, file.hostPath);
    std::string bytes;
    while (bytes.size() < count) {
        if (Buffered(file) == 0 && !Fill(file)) break;
        const size_t take = std::min(count - bytes.size(), Buffered(file));
        bytes.append(file.buffer, file.bufferPos, take);
        file.bufferPos += take;
    }
    return bytes;
}

void FileWriteLine(int number, std::string_view line) {
    OpenFile& file = OpenNumber(number, "write");
    if (file.mode == FileMode::Input) {
        throw DosError("write", file.dosPath, "bad file mode", file.hostPath);
    }
    if (Buffered(file) > 0) {
        // The write belongs where the reader stands, not after what was read ahead.
        if (lseek(file.fd, -static_cast<off_t>(Buffered(file)), SEEK_CUR) < 0) {
            throw DosError("write", file.dosPath, DosReason(errno), file.hostPath);
        }
    }
    file.buffer.clear();
    file.bufferPos = 0;
    std::string bytes(line);
    bytes += "\r\n";
    if (const int error = WriteAll(file.fd, bytes); error != 0) {
        throw DosError("write", file.dosPath, DosReason(error), file.hostPath);
    }
}

void FileDelete(std::string_view dosPath) {
    const std::string host = ResolveDosPath(dosPath, "delete");
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) {
        throw DosError("delete", AbsoluteDosPath(dosPath), DosReason(errno), host);
    }
    // A link goes as a name, whatever it leads to; of anything else, only a file.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        throw DosError("delete", AbsoluteDosPath(dosPath), NotAFile(st), host);
    }
    if (unlink(host.c_str()) != 0) {
        throw DosError("delete", AbsoluteDosPath(dosPath), DosReason(errno), host);
    }
}

bool FileExists(std::string_view dosPath) {
    try {
        const std::string host = ResolveDosPath(dosPath, "find");
        struct stat st {};
        return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (const DosError&) {
        return false;
    }
}

bool FileIsLink(std::string_view dosPath) {
    const std::optional<struct stat> st = OwnStatus(dosPath);
    return st && S_ISLNK(st->st_mode);
}

bool LinkLeadsNowhere(std::string_view dosPath) {
    if (!FileIsLink(dosPath)) return false;
    struct stat st {};
    return stat(LinkedPath(ResolveDosPath(dosPath, "find")).c_str(), &st) != 0 && errno == ENOENT;
}

std::string NameOnDisk(std::string_view dosPath) {
    try {
        return HostBaseName(ResolveDosPath(dosPath, "find"));
    } catch (const DosError&) {
        return {};
    }
}

bool NameExists(std::string_view dosPath) {
    return OwnStatus(dosPath).has_value();
}

std::optional<std::pair<int64_t, int64_t>> FileStamp(std::string_view dosPath) {
    try {
        const std::string host = ResolveDosPath(dosPath, "find");
        struct stat st {};
        if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return std::pair{static_cast<int64_t>(st.st_size),
                         static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    } catch (const DosError&) {
        return std::nullopt;
    }
}

std::optional<FileVersion> FileVersionOf(std::string_view dosPath) {
    try {
        const std::string host = ResolveDosPath(dosPath, "find");
        struct stat st {};
        if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        auto nanoseconds = [](const timespec& t) {
            return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
        };
        return FileVersion{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                           static_cast<int64_t>(st.st_size), nanoseconds(st.st_mtim),
                           nanoseconds(st.st_ctim)};
    } catch (const DosError&) {
        return std::nullopt;
    }
}

int64_t FileSize(std::string_view dosPath) {
    const auto stamp = FileStamp(dosPath);
    return stamp ? stamp->first : -1;
}

void FileReplace(std::string_view dosPath, std::string_view content) {
    const std::string shown = AbsoluteDosPath(dosPath);
    // Written where a link leads, so that the link stays one.
    const std::string host = LinkedPath(ResolveDosPath(dosPath, "write", NewName::UpperCased));
    struct stat st {};
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw DosError("write", shown, NotAFile(st), host);
    }
    const int error =
        ReplaceFile(host, std::nullopt, [content](int fd) { return WriteAll(fd, content); });
    if (error != 0) throw DosError("write", shown, DosReason(error), host);
}

namespace {

template <typename LinkedOfKind>
Replacement ReplaceSameKind(std::string_view dosPath, std::string_view content,
                            const LinkedOfKind& linkedOfKind) {
    const std::string shown = AbsoluteDosPath(dosPath);
    const std::string named = ResolveDosPath(dosPath, "write", NewName::UpperCased);
    Replacement done;
    std::string host = named;
    struct stat st {};
    if (lstat(named.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        done.linkedTo = LinkedPath(named);
        done.at = linkedOfKind(done.linkedTo) ? ReplacedAt::LinkedFile : ReplacedAt::Link;
        if (done.at == ReplacedAt::LinkedFile) host = done.linkedTo;
    }
    if (done.at != ReplacedAt::Link && stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw DosError("write", shown, NotAFile(st), host);
    }
    const int error =
        ReplaceFile(host, std::nullopt, [content](int fd) { return WriteAll(fd, content); });
    if (error != 0) throw DosError("write", shown, DosReason(error), host);
    return done;
}

}  // namespace

Replacement FileReplaceSameKind(std::string_view dosPath, std::string_view content) {
    const std::string_view firstLine = content.substr(0, content.find_first_of("\r\n"));
    return ReplaceSameKind(dosPath, content, [firstLine](const std::string& linked) {
        return BeginsWithLine(linked, firstLine);
    });
}

Replacement FileReplaceSameKind(std::string_view dosPath, std::string_view content,
                                bool (*ofKind)(std::string_view head)) {
    constexpr size_t kHeadLimit = 4096;
    return ReplaceSameKind(dosPath, content, [ofKind](const std::string& linked) {
        const std::string head = HeadOfFile(linked, kHeadLimit + 1);
        return head.size() <= kHeadLimit && ofKind(head);
    });
}

bool FileNameUsable(std::string_view dosPath) {
    try {
        const std::string host = LinkedPath(ResolveDosPath(dosPath, "find", NewName::UpperCased));
        struct stat st {};
        if (stat(host.c_str(), &st) == 0) return S_ISREG(st.st_mode);
        return errno == ENOENT && IsHostDirectory(HostDirectoryOf(host));
    } catch (const DosError&) {
        return false;
    }
}

}  // namespace platform

#include "platform/shell/move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/screen.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"

namespace platform {

namespace {

constexpr size_t kCopyChunk = 65536;

// Copies then deletes, for a move between drives on different host file systems. The
// copy is made under a temporary name and put in place only once every byte is written.
int CopyThenDelete(const std::string& from, const std::string& to) {
    const Descriptor source(OpenHostFile(from, O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return errno;
    struct stat st {};
    if (fstat(source.get(), &st) != 0) return errno;
    const int error = ReplaceFile(to, st.st_mode & 07777, [&source](int target) {
        std::vector<char> chunk(kCopyChunk);
        for (;;) {
            const ssize_t n = ReadSome(source.get(), chunk.data(), chunk.size());
            if (n <= 0) return n < 0 ? errno : 0;
            const int failed =
                WriteAll(target, std::string_view(chunk.data(), static_cast<size_t>(n)));
            if (failed != 0) return failed;
        }
    });
    if (error != 0) return error;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

int MoveHostFile(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno == EXDEV ? CopyThenDelete(from, to) : errno;
}

// The line MOVE prints for a source it could not move.
std::string MoveFailure(const std::string& source, const std::string& reason) {
    return "Cannot move " + source + " - " +
           (reason == "file not found" ? std::string("No such file or directory")
                                       : Capitalized(reason));
}

// A move that failed at its destination, as "move C:\A.TXT to C:\GAMES\".
DosError FailedMove(const std::string& shownSource, const std::string& destination,
                    const std::string& reason, const std::string& host) {
    return DosError("move " + Cp437NameToUtf8(shownSource) + " to", destination, reason, host);
}

struct MoveSource {
    std::string typed;  // for error messages, as the user wrote it
    std::string shown;  // absolute DOS path for the report
    std::string host;
};

// The files a typed source names; none, and why, when it names none.
std::optional<DosError> AddSources(const std::string& typed, std::vector<MoveSource>& sources) {
    if (HasWildcard(typed)) {
        const std::string directory = SplitDirectoryAndMask(typed).directory;
        size_t found = 0;
        for (const DirectoryEntry& entry : ListDirectory(typed).entries) {
            if (entry.isDirectory) continue;
            const std::string dos = JoinDosPath(directory, entry.name);
            sources.push_back({typed, AbsoluteDosPath(dos), ResolveDosPath(dos, "move")});
            ++found;
        }
        if (found > 0) return std::nullopt;
        return DosError("move", AbsoluteDosPath(typed), "file not found", HostPathForReport(typed));
    }
    const std::string host = ResolveDosPath(typed, "move");
    struct stat sourceStat {};
    if (lstat(host.c_str(), &sourceStat) != 0) {
        return DosError("move", AbsoluteDosPath(typed), DosReason(errno), host);
    }
    if (S_ISDIR(sourceStat.st_mode)) {
        return DosError("move", AbsoluteDosPath(typed), "permission denied", host);
    }
    sources.push_back({typed, AbsoluteDosPath(typed), host});
    return std::nullopt;
}

CommandOutcome ExecuteMove(const MoveRequest& request) {
    // A destination that ends in '\' or names a drive must be a directory that is there.
    const bool destMustBeDirectory =
        IsPathSeparator(request.destination.back()) || IsDriveSpec(request.destination);
    std::string destHost;
    try {
        destHost = destMustBeDirectory
                       ? ResolveDosDirectory(request.destination, "move")
                       : ResolveDosPath(request.destination, "move", NewName::UpperCased);
    } catch (const DosError& error) {
        for (const std::string& source : request.sources)
            PrintLine(MoveFailure(source, error.reason()));
        return {FailedMove(AbsoluteDosPath(request.sources.front()), request.destination,
                           error.reason(), error.host())};
    }
    const bool destIsDirectory = destMustBeDirectory || IsHostDirectory(destHost);

    CommandOutcome outcome;
    const auto fail = [&outcome](DosError error) {
        if (!outcome.error) outcome.error = std::move(error);
    };
    std::vector<MoveSource> sources;
    for (const std::string& typed : request.sources) {
        std::optional<DosError> failed;
        try {
            failed = AddSources(typed, sources);
        } catch (const DosError& error) {
            failed = error;
        }
        if (failed) {
            PrintLine(MoveFailure(typed, failed->reason()));
            fail(*failed);
        }
    }
    if (sources.size() > 1 && !destIsDirectory) {
        const std::string reason = "cannot move multiple files to a single file";
        PrintLine(Capitalized(reason));
        return {DosError("move", request.destination, reason, destHost)};
    }
    const std::string destShown = AbsoluteDosPath(request.destination);
    for (const MoveSource& source : sources) {
        std::string target = destHost;
        std::string targetShown = destShown;
        if (destIsDirectory) {
            // A file of that name in another case is replaced, not joined by a second one.
            const std::string name =
                DosNameOfHostEntry(HostDirectoryOf(source.host), HostBaseName(source.host));
            try {
                target = ResolveDosPath(JoinDosPath(request.destination, name), "move",
                                        NewName::UpperCased);
            } catch (const DosError& error) {
                PrintLine(MoveFailure(source.typed, error.reason()));
                fail(FailedMove(source.shown, request.destination, error.reason(), error.host()));
                continue;
            }
            targetShown = JoinDosPath(destShown, name);
        }
        const int error = target == source.host ? 0 : MoveHostFile(source.host, target);
        if (error == 0) {
            PrintLine(source.shown + " => " + targetShown + " [ok]");
        } else {
            PrintLine(MoveFailure(source.typed, DosReason(error)));
            fail(FailedMove(source.shown, request.destination, DosReason(error), destHost));
        }
    }
    return outcome;
}

}  // namespace

MoveRequest ParseMove(std::string_view args) {
    MoveRequest request;
    std::vector<std::string> words;
    for (const std::string& word : SplitAtBlanks(args)) {
        if (!word.empty() && word[0] == '/') {
            // There is no one to ask, so a file in the way is always replaced.
            const std::string option = UpperCase(word);
            if (option != "/Y" && option != "/-Y") {
                request.error = "invalid switch - " + word;
                return request;
            }
            continue;
        }
        words.push_back(word);
    }
    // A quoted empty word names nothing: `MOVE A.TXT ""` lacks its destination.
    if (words.size() < 2 || words.back().empty()) {
        request.error = "required parameter missing";
        return request;
    }
    request.destination = words.back();
    words.pop_back();
    for (const std::string& word : words) {
        size_t start = 0;
        while (start <= word.size()) {
            const size_t end = std::min(word.find(',', start), word.size());
            if (end > start) request.sources.push_back(word.substr(start, end - start));
            start = end + 1;
        }
    }
    if (request.sources.empty()) request.error = "required parameter missing";
    return request;
}

CommandOutcome MoveCommand(std::string_view args) {
    const MoveRequest request = ParseMove(args);
    if (!request.error.empty()) {
        PrintLine(Capitalized(request.error));
        return {DosError("move", std::string(Trim(args)), request.error)};
    }
    return ExecuteMove(request);
}

}  // namespace platform

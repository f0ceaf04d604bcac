#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/console/screen.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/shell/commands.h"

namespace platform {

namespace {

constexpr size_t kCopyChunk = 65536;

struct MoveRequest {
    std::vector<std::string> sources;  // as typed; a source may hold wildcards
    std::string destination;           // a directory, or a new name for a single file
    std::string error;                 // set when the arguments are wrong
};

MoveRequest ParseMove(std::string_view args) {
    MoveRequest request;
    std::vector<std::string> words;
    for (const std::string& word : SplitAtBlanks(args)) {
        if (!word.empty() && word[0] == '/') {
            // There is no one to ask, so a file in the way is always replaced.
            const std::string option = UpperCase(word);
            if (option != "/Y" && option != "/-Y") {
                request.error = "Invalid switch - " + word;
                return request;
            }
            continue;
        }
        words.push_back(word);
    }
    // A quoted empty word names nothing: `MOVE A.TXT ""` lacks its destination.
    if (words.size() < 2 || words.back().empty()) {
        request.error = "Required parameter missing";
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
    if (request.sources.empty()) request.error = "Required parameter missing";
    return request;
}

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

std::string MoveFailure(const std::string& source, const std::string& reason) {
    return "Cannot move " + source + " - " +
           (reason == "file not found" ? std::string("No such file or directory")
                                       : Capitalized(reason));
}

struct MoveSource {
    std::string typed;  // for error messages, as the user wrote it
    std::string shown;  // absolute DOS path for the report
    std::string host;
};

// The files a typed source names, or why it names none (printed at once, as DOS does).
void AddSources(const std::string& typed, std::vector<MoveSource>& sources) {
    if (HasWildcard(typed)) {
        const std::string directory = SplitDirectoryAndMask(typed).directory;
        size_t found = 0;
        for (const DirectoryEntry& entry : ListDirectory(typed).entries) {
            if (entry.isDirectory) continue;
            const std::string dos = JoinDosPath(directory, entry.name);
            sources.push_back({typed, AbsoluteDosPath(dos), ResolveDosPath(dos, "move")});
            ++found;
        }
        if (found == 0) PrintLine(MoveFailure(typed, "file not found"));
        return;
    }
    const std::string host = ResolveDosPath(typed, "move");
    struct stat sourceStat {};
    if (lstat(host.c_str(), &sourceStat) != 0) {
        PrintLine(MoveFailure(typed, DosReason(errno)));
    } else if (S_ISDIR(sourceStat.st_mode)) {
        PrintLine(MoveFailure(typed, "permission denied"));
    } else {
        sources.push_back({typed, AbsoluteDosPath(typed), host});
    }
}

void ExecuteMove(const MoveRequest& request) {
    if (!request.error.empty()) {
        PrintLine(request.error);
        return;
    }
    std::string destHost;
    try {
        destHost = ResolveDosPath(request.destination, "move", NewName::UpperCased);
    } catch (const DosError& error) {
        for (const std::string& source : request.sources)
            PrintLine(MoveFailure(source, error.reason()));
        return;
    }
    const bool destIsDirectory = IsHostDirectory(destHost);
    const bool destMustBeDirectory =
        IsPathSeparator(request.destination.back()) || IsDriveSpec(request.destination);
    if (destMustBeDirectory && !destIsDirectory) {
        for (const std::string& source : request.sources)
            PrintLine(MoveFailure(source, "path not found"));
        return;
    }

    std::vector<MoveSource> sources;
    for (const std::string& typed : request.sources) {
        try {
            AddSources(typed, sources);
        } catch (const DosError& error) {
            PrintLine(MoveFailure(typed, error.reason()));
        }
    }
    if (sources.size() > 1 && !destIsDirectory) {
        PrintLine("Cannot move multiple files to a single file");
        return;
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
                continue;
            }
            targetShown = JoinDosPath(destShown, name);
        }
        const int error = target == source.host ? 0 : MoveHostFile(source.host, target);
        PrintLine(error == 0 ? source.shown + " => " + targetShown + " [ok]"
                             : MoveFailure(source.typed, DosReason(error)));
    }
}

}  // namespace

void MoveCommand(std::string_view args) {
    ExecuteMove(ParseMove(args));
}

}  // namespace platform

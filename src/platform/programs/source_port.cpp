// The wrapper in a game's directory told from any other program of the game's name, asked
// for its engines, and its answer read line by line.
#include "platform/programs/source_port.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/programs/process.h"

namespace platform {

namespace {

// The marker stands in the wrapper's opening comment.
constexpr size_t kMarkerWithin = 4096;
// The wrapper answers at once; one that hangs is not waited for longer than this.
constexpr int kAnswerMs = 5000;
constexpr size_t kAnswerBytes = 16384;

// Reads until `count` bytes are in or a read returns nothing more, since one read may return less
// than asked. A short file gives a short string, and one that cannot be opened gives an empty one.
std::string FirstBytes(const std::string& path, size_t count) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const Descriptor file(OpenHostFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return {};
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ReadSome(file.get(), bytes.data() + got, count - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // Drops the zero fill past what was read, so callers search only bytes of the file.
    bytes.resize(got);
    return bytes;
}

// Host text as the screen shows it.
std::string Shown(std::string_view utf8) {
    return Utf8ToCp437(Utf8ToPrintable(utf8));
}

}  // namespace

bool IsEngineName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

bool AnswersEngines(const std::string& hostPath) {
    if (!IsRegularFile(hostPath) || !IsExecutableFile(hostPath)) return false;
    const std::string start = FirstBytes(hostPath, kMarkerWithin);
    // The line ends on both sides make the mark count only as a whole line. The "#!" line comes
    // before it, so a leading line end is there to match.
    const std::string line = "\n" + std::string(kWrapperMark) + "\n";
    return start.starts_with("#!") && start.find(line) != std::string::npos;
}

// The order of lines matters: "by" needs a "runs" before it, and "can" needs "by". "runs
// /usr/bin/crispy-doom", "by order", "can crispy-doom /usr/bin/crispy-doom" gives that engine,
// Order and one offer. A line out of place discards everything read so far.
WrapperEngines ParseWrapperEngines(std::string_view answer) {
    WrapperEngines engines;
    bool by = false;
    while (!answer.empty()) {
        const size_t end = answer.find('\n');
        if (end == std::string_view::npos) return {};  // every line is ended
        const std::string_view line = answer.substr(0, end);
        answer.remove_prefix(end + 1);
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return {};
        const std::string_view word = line.substr(0, blank);
        const std::string_view value = line.substr(blank + 1);
        if (word == "none" && engines.runs.empty()) {
            engines.none = Shown(value);
        } else if (word == "runs" && engines.runs.empty() && engines.none.empty() &&
                   !value.empty()) {
            engines.runs = Shown(value);
        } else if (word == "by" && !engines.runs.empty() && !by) {
            by = true;
            if (value == "port") {
                engines.by = EngineSource::Port;
            } else if (value == "choice") {
                engines.by = EngineSource::Choice;
            } else if (value == "order") {
                engines.by = EngineSource::Order;
            } else {
                return {};
            }
        } else if (word == "can" && by) {
            // Only the first blank splits name from path, so a path may hold blanks itself:
            // "crispy-doom /opt/my games/doom" keeps "/opt/my games/doom" whole.
            const size_t space = value.find(' ');
            if (space == std::string_view::npos || space + 1 == value.size() ||
                !IsEngineName(value.substr(0, space))) {
                return {};
            }
            engines.can.push_back(
                {std::string(value.substr(0, space)), Shown(value.substr(space + 1))});
        } else {
            return {};
        }
    }
    // `by` is set only after a "runs" line, so it vouches for both; "runs" alone is no answer.
    engines.answered = !engines.none.empty() || by;
    if (!engines.answered) return {};
    return engines;
}

WrapperEngines AskWrapperEngines(const std::string& wrapper, std::string_view dosDirectory,
                                 std::string_view game, std::string_view iwad) {
    std::string directory;
    std::string iwadPath;
    try {
        directory = ResolveDosDirectory(dosDirectory, "find the game's directory");
        if (!iwad.empty()) {
            // The two are joined with no separator, so `dosDirectory` must end in its own, as in
            // "DOOM2\" with "DOOM2.WAD".
            iwadPath =
                ResolveDosPath(std::string(dosDirectory) + std::string(iwad), "find the IWAD");
        }
    } catch (const DosError&) {
        return {};
    }
    if (!AnswersEngines(wrapper)) return {};
    std::vector<std::string> argv = {wrapper, "--engines", std::string(game)};
    if (!iwadPath.empty()) argv.push_back(iwadPath);
    // Empty output skips the parser's loop and leaves `answered` false, just as a malformed answer
    // does.
    return ParseWrapperEngines(OutputOf(argv, kAnswerMs, kAnswerBytes, directory));
}

}  // namespace platform

#include "platform/shell/host_arguments.h"

#include <algorithm>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"

namespace platform {

namespace {

// What a host program is given for an argument that names a file through the DOS lookup:
// the file's name as it is on disk ("mywad.wad" for MYWAD.WAD, the long name for its
// alias), relative when it lies in or below the current directory. An option ("-FILE"),
// a word that names no file and one that cannot be resolved stay as typed. A demo to play
// names no file here (its engine adds ".lmp"); the source-port wrapper translates that one,
// as it knows its engine's parameters.
std::string HostArgument(const std::string& word) {
    if (word.empty() || word.front() == '-') return word;
    // A response file, "@SETUP.PAR": the name after the '@'.
    const size_t at = word.front() == '@' ? 1 : 0;
    std::optional<std::string> host = FindRegularFile(word.substr(at));
    if (!host) return word;
    const std::string here = CurrentHostDirectory();
    if (LiesUnder(*host, here)) host = host->substr(here == "/" ? 1 : here.size() + 1);
    // ".\-X.WAD" names a file "-x.wad": given so, the program would read an option.
    if (at == 0 && host->front() == '-') host = "./" + *host;
    return word.substr(0, at) + *host;
}

// A response file longer than this is no list of parameters; it is handed on as it stands.
constexpr size_t kMostResponseFileBytes = 64 * 1024;

// The source ports split a response file at every white space character, and read a part
// that opens with a double quote up to the next quote on its line.
constexpr std::string_view kPortWhiteSpace = " \t\r\v\f";

bool NeedsPortQuotes(std::string_view word) {
    return word.empty() || word.find_first_of(kPortWhiteSpace) != std::string_view::npos;
}

// False for a word no response-file line can hold as one argument: a line feed ends the
// line, and a double quote ends a quoted part or opens one.
bool FitsOnALine(std::string_view word) {
    if (word.find('\n') != std::string_view::npos) return false;
    return word.find('"') == std::string_view::npos ||
           (!NeedsPortQuotes(word) && word.front() != '"');
}

}  // namespace

std::optional<std::string> FindRegularFile(const std::string& dosName) {
    try {
        const std::string host = ResolveDosPath(dosName, "run");
        if (IsRegularFile(host)) return host;
    } catch (const DosError&) {
    }
    return std::nullopt;
}

std::vector<std::string> HostArguments(std::string_view tail) {
    std::vector<std::string> arguments = SplitAtBlanks(tail);
    for (std::string& argument : arguments) argument = HostArgument(argument);
    return arguments;
}

std::optional<std::string> ResponseFileForHost(const std::string& hostPath) {
    const std::optional<std::string> content = ReadWholeFile(hostPath, kMostResponseFileBytes);
    if (!content) return std::nullopt;
    std::string translated;
    bool changed = false;
    size_t start = 0;
    while (start < content->size()) {
        const size_t end = std::min(content->find('\n', start), content->size());
        std::string_view line = std::string_view(*content).substr(start, end - start);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        std::string words;
        bool lineChanged = false;
        for (const std::string& word : SplitAtBlanks(line)) {
            std::string host = HostArgument(word);
            if (!FitsOnALine(host)) host = word;
            lineChanged = lineChanged || host != word;
            if (!words.empty()) words += ' ';
            // Quoted, a CR that was a word of its own never ends up as the line's end.
            words += NeedsPortQuotes(host) ? "\"" + host + "\"" : host;
        }
        translated += lineChanged ? words : std::string(line);
        if (cr) translated += '\r';
        if (end < content->size()) translated += '\n';
        changed = changed || lineChanged;
        start = end + 1;
    }
    if (!changed) return std::nullopt;
    return translated;
}

std::optional<std::string> HostResponseFiles::Add(const std::string& original,
                                                  const std::string& text, std::string& copy) {
    if (!directory_) directory_.emplace("warpdeck-response");
    if (!directory_->made()) return directory_->WhyNotMade();
    const std::string name = HostBaseName(original);
    std::string entry = name;
    for (int n = 2; std::find(names_.begin(), names_.end(), entry) != names_.end(); ++n)
        entry = std::to_string(n) + "-" + name;
    names_.push_back(entry);
    copy = directory_->Entry(entry);
    if (const int error = WriteWholeFile(copy, text); error != 0) return DosReason(error);
    return std::nullopt;
}

std::optional<std::string> HostProgramArguments(std::string_view tail, HostResponseFiles& copies,
                                                std::vector<std::string>& arguments) {
    arguments = SplitAtBlanks(tail);
    for (std::string& argument : arguments) {
        const std::optional<std::string> response = argument.size() > 1 && argument.front() == '@'
                                                        ? FindRegularFile(argument.substr(1))
                                                        : std::nullopt;
        const std::optional<std::string> text =
            response ? ResponseFileForHost(*response) : std::nullopt;
        if (!text) {
            argument = HostArgument(argument);
            continue;
        }
        std::string copy;
        if (auto why = copies.Add(*response, *text, copy)) return why;
        argument = "@" + copy;
    }
    return std::nullopt;
}

}  // namespace platform

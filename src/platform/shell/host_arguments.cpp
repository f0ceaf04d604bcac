#include "platform/shell/host_arguments.h"

#include <algorithm>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/shell/response_files.h"

namespace platform {

namespace {

// How deep response files may name one another; past it they surely read themselves.
constexpr int kMostNestedResponseFiles = 16;

// The response file a word names: `@NAME` where NAME is a regular file.
std::optional<std::string> ResponseFileOf(const std::string& word) {
    if (word.size() < 2 || word.front() != '@') return std::nullopt;
    return FindRegularFile(word.substr(1));
}

// The words of the response file at `host` (named `word` on the line) in place of it, each
// response file among them expanded in turn with what follows it there and `after`, the
// options of the line after it; appended to `arguments`.
std::optional<std::string> Expand(const std::string& word, const std::string& host,
                                  const std::vector<std::string>& after, int depth,
                                  std::vector<std::string>& arguments) {
    const std::string name = word.substr(1);
    if (depth == kMostNestedResponseFiles) return "the response file " + name + " reads itself";
    const std::optional<std::string> text = ReadWholeFile(host, kMostResponseFileBytes);
    if (!text) return "the response file " + name + " cannot be read or is over 64 KiB";
    std::string why;
    const std::optional<std::vector<std::string>> words = ResponseFileWords(*text, why);
    if (!words) return "in the response file " + name + " " + why;
    std::vector<std::string> expanded;
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string& inner = (*words)[i];
        if (const std::optional<std::string> nested = ResponseFileOf(inner)) {
            std::vector<std::string> later(words->begin() + static_cast<long>(i) + 1, words->end());
            later.insert(later.end(), after.begin(), after.end());
            if (auto problem = Expand(inner, *nested, later, depth + 1, expanded)) return problem;
        } else {
            expanded.push_back(HostArgument(inner));
        }
    }
    for (std::string& kept : WithoutRepeatedOptions(expanded, after)) {
        arguments.push_back(std::move(kept));
    }
    return std::nullopt;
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

// A demo to play names no file here (its engine adds ".lmp"); the source-port wrapper
// translates that one, as it knows its engine's parameters.
std::string HostArgument(const std::string& word) {
    if (word.empty() || word.front() == '-') return word;
    std::optional<std::string> host = FindRegularFile(word);
    if (!host) return word;
    const std::string here = CurrentHostDirectory();
    if (LiesUnder(*host, here)) host = host->substr(here == "/" ? 1 : here.size() + 1);
    // ".\-X.WAD" names a file "-x.wad", "@AT.WAD" one "@at.wad": given so, the program
    // would read an option or a response file.
    if (host->front() == '-' || host->front() == '@') host = "./" + *host;
    return *host;
}

std::vector<std::string> HostArguments(std::string_view tail) {
    std::vector<std::string> arguments = SplitAtBlanks(tail);
    for (std::string& argument : arguments) argument = HostArgument(argument);
    return arguments;
}

std::optional<std::string> HostProgramArguments(std::string_view tail,
                                                std::vector<std::string>& arguments) {
    arguments.clear();
    const std::vector<std::string> words = SplitAtBlanks(tail);
    for (size_t i = 0; i < words.size(); ++i) {
        if (const std::optional<std::string> response = ResponseFileOf(words[i])) {
            const std::vector<std::string> after(words.begin() + static_cast<long>(i) + 1,
                                                 words.end());
            if (auto why = Expand(words[i], *response, after, 0, arguments)) return why;
        } else {
            arguments.push_back(HostArgument(words[i]));
        }
    }
    return std::nullopt;
}

}  // namespace platform

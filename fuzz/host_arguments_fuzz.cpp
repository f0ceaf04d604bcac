// A command tail turned into a host program's arguments, from any bytes, in a directory of
// names on disk that DOS sees as they are, upper-cased, or under aliases (long names,
// blanks, accents, a leading dot, names that differ only in case), with response files
// and folders below. The first line of the input names up to four more files, in C:\NAMED
// beside it (so that the start directory itself stays unchanged and its names are kept,
// as a game's directory is); the rest is the tail. One argument per word; an option stays
// as typed; a word that was replaced names, as the program will read it, the very file the
// DOS lookup found, and never reads as an option. The tail is also the text of a response
// file, SETUP.PAR: its copy for the program keeps every line that names no file byte for
// byte, and a source port reads the others as the host names of their words.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/shell/host_arguments.h"

namespace {

constexpr size_t kMostNames = 4;

// The files every run has, besides the ones the input names.
constexpr std::string_view kFiles[] = {
    "DOOM2.WAD",       "mywad.wad",    "Mixed.Wad",      "mixed.wad",   "long file name.wad",
    "évité.wad",       ".hidden.deh",  "-dash.wad",      "@at.txt",     "SETUP.PAR",
    "with\"quote.wad", "sub/deep.par", "sub/Deeper.wad", "two  blanks",
};

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

bool RegularFileAt(const std::string& path, FileId& id) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// The regular file a DOS name leads to, as the shell looks it up.
bool DosFile(const std::string& dosName, FileId& id) {
    try {
        return RegularFileAt(platform::ResolveDosPath(dosName, "find"), id);
    } catch (const platform::DosError&) {
        return false;
    }
}

void CheckArgument(const std::string& word, const std::string& argument, const std::string& here) {
    if (word.empty() || word.front() == '-') {
        fuzz::Check(argument == word, "an option stays as typed");
        return;
    }
    const size_t at = word.front() == '@' ? 1 : 0;
    FileId found;
    const bool names = word.size() > at && DosFile(word.substr(at), found);
    if (!names) {
        fuzz::Check(argument == word, "a word that names no file stays as typed");
        return;
    }
    fuzz::Check(argument.size() > at && argument.compare(0, at, word, 0, at) == 0,
                "the '@' stays in front");
    const std::string name = argument.substr(at);
    fuzz::Check(at == 1 || name.front() != '-', "a file's name never reads as an option");
    const std::string path = name.front() == '/' ? name : platform::JoinHostPath(here, name);
    FileId given;
    fuzz::Check(RegularFileAt(path, given) && given == found,
                "the argument names the file the DOS lookup found");
}

// The arguments a source port reads from a response file: blank-separated words, or the
// text between two double quotes on one line (a quote inside a word is part of it).
std::vector<std::string> PortTokens(std::string_view text) {
    std::vector<std::string> tokens;
    const auto space = [&](size_t i) { return std::isspace(static_cast<unsigned char>(text[i])); };
    size_t k = 0;
    while (true) {
        while (k < text.size() && space(k)) ++k;
        if (k == text.size()) return tokens;
        size_t start = k;
        if (text[k] == '"') {
            start = ++k;
            while (k < text.size() && text[k] != '"' && text[k] != '\n') ++k;
        } else {
            while (k < text.size() && !space(k)) ++k;
        }
        tokens.emplace_back(text.substr(start, k - start));
        if (k < text.size()) ++k;
    }
}

// A word the copy can give the port whole: no double quote, no line feed. Any other white
// space it holds is quoted, so that the port reads the word as the shell does.
bool ReadsAlike(const std::string& word) {
    return word.find_first_of("\"\n") == std::string::npos;
}

// The response file's copy, line by line: a line whose words name no file as it stands, any
// other one read by the port as the words' host names, each line end kept.
void CheckResponseCopy(std::string_view content, const std::optional<std::string>& copy) {
    bool changed = false;
    size_t start = 0;
    size_t copyStart = 0;
    while (start < content.size()) {
        const size_t end = std::min(content.find('\n', start), content.size());
        const std::string_view line = content.substr(start, end - start);
        const std::string_view words =
            !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
        const std::vector<std::string> typed = platform::SplitAtBlanks(words);
        const std::vector<std::string> hosts = platform::HostArguments(words);
        start = end + 1;
        if (!copy) continue;
        const size_t copyEnd = std::min(copy->find('\n', copyStart), copy->size());
        const std::string_view copied =
            std::string_view(*copy).substr(copyStart, copyEnd - copyStart);
        copyStart = copyEnd + 1;
        fuzz::Check((end < content.size()) == (copyEnd < copy->size()),
                    "the copy's lines are the file's");
        fuzz::Check(copied.ends_with('\r') == line.ends_with('\r'), "each line end kept");
        if (hosts == typed) {
            fuzz::Check(copied == line, "a line that names no file stays byte for byte");
            continue;
        }
        changed = true;
        if (std::all_of(typed.begin(), typed.end(), ReadsAlike) &&
            std::all_of(hosts.begin(), hosts.end(), ReadsAlike)) {
            fuzz::Check(PortTokens(copied) == hosts, "the port reads the files' names on disk");
        }
    }
    if (copy) {
        fuzz::Check(changed, "a copy only when a name changes");
        fuzz::Check(copyStart >= copy->size(), "nothing after the file's last line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const size_t newline = input.find('\n');
    const std::string_view names =
        newline == std::string_view::npos ? "" : input.substr(0, newline);
    const std::string_view tail =
        newline == std::string_view::npos ? input : input.substr(newline + 1);

    // The same files for every run, and the input's own in a folder of their own, made
    // afresh.
    static const bool once = [] {
        for (std::string_view file : kFiles) fuzz::WriteFile("c/START/" + std::string(file), "x");
        return true;
    }();
    static_cast<void>(once);
    fuzz::EmptyDir("c/NAMED");
    size_t made = 0;
    for (const std::string& name : platform::SplitAtBlanks(names)) {
        if (made == kMostNames) break;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            continue;
        }
        fuzz::WriteFile("c/NAMED/" + name, "x");
        ++made;
    }
    fuzz::StartHeadless("c", "c/START");

    const std::string here = platform::CurrentHostDirectory();
    const std::vector<std::string> words = platform::SplitAtBlanks(tail);
    const std::vector<std::string> arguments = platform::HostArguments(tail);
    fuzz::Check(arguments.size() == words.size(), "one argument for each word");
    for (size_t i = 0; i < words.size(); ++i) CheckArgument(words[i], arguments[i], here);
    fuzz::Check(platform::HostArguments(tail) == arguments, "the same tail, the same arguments");

    // The tail is also the response file's text, as a parameter file holds one.
    const std::string response = platform::JoinHostPath(here, "SETUP.PAR");
    fuzz::WriteFile("c/START/SETUP.PAR", std::string(tail));
    CheckResponseCopy(tail, platform::ResponseFileForHost(response));
    return 0;
}

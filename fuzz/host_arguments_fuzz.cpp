// A command tail turned into a host program's arguments, from any bytes, in a directory of
// names on disk that DOS sees as they are, upper-cased, or under aliases (long names,
// blanks, accents, a leading dot, names that differ only in case), with response files
// and folders below. The first line of the input names up to four more files, in C:\NAMED
// beside it (so that the start directory itself stays unchanged and its names are kept,
// as a game's directory is); the rest is the tail. One argument per word; an option stays
// as typed; a word that was replaced names, as the program will read it, the very file the
// DOS lookup found, and never reads as an option or a response file. The tail is also the
// text of a response file, SETUP.PAR: its words are those a source port that honours
// quotes reads, the program is given them in its place, each as a word of the tail would
// be, and a line's later options leave none of the file's copies behind.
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
#include "platform/shell/response_files.h"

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
    FileId found;
    if (!DosFile(word, found)) {
        fuzz::Check(argument == word, "a word that names no file stays as typed");
        return;
    }
    fuzz::Check(argument.front() != '-' && argument.front() != '@',
                "a file's name never reads as an option or a response file");
    const std::string path =
        argument.front() == '/' ? argument : platform::JoinHostPath(here, argument);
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

// A word of a response file that is one in turn.
bool NamesAResponseFile(const std::string& word) {
    FileId ignored;
    return word.size() > 1 && word.front() == '@' && DosFile(word.substr(1), ignored);
}

// The response file as the program is given it.
void CheckResponseFile(std::string_view content, const std::string& here) {
    std::string why;
    const std::optional<std::vector<std::string>> words = platform::ResponseFileWords(content, why);
    fuzz::Check(words.has_value() == why.empty(), "a reason only for a file that is refused");
    std::vector<std::string> arguments;
    const std::optional<std::string> refused =
        platform::HostProgramArguments("@SETUP.PAR", arguments);
    if (!words) {
        fuzz::Check(refused.has_value(), "a file the reader refuses is never handed on");
        return;
    }
    const std::string_view text = content.substr(0, std::min(content.find('\x1a'), content.size()));
    fuzz::Check(PortTokens(text) == *words, "the words are the ones a source port reads");
    if (std::any_of(words->begin(), words->end(), NamesAResponseFile)) return;
    fuzz::Check(!refused.has_value(), "a file of words is read");
    fuzz::Check(arguments.size() == words->size(), "one argument for each of its words");
    for (size_t i = 0; i < words->size(); ++i) CheckArgument((*words)[i], arguments[i], here);

    // Its words followed on the line by options: none of theirs is left in the file's part.
    const std::vector<std::string> kept = platform::WithoutRepeatedOptions(*words, *words);
    for (const std::string& word : kept) {
        fuzz::Check(!platform::IsOption(word), "an option given again leaves the file's copy");
    }
    size_t next = 0;
    for (const std::string& word : *words) {
        if (next < kept.size() && kept[next] == word) ++next;
    }
    fuzz::Check(next == kept.size(), "only the file's own words are kept, in their order");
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

    // As the DOS games read it: words of the bytes they do not split at, and the one
    // response file of the tail a word that begins with '@'.
    for (const std::string& word : platform::DosResponseFileWords(tail)) {
        fuzz::Check(!word.empty() && std::none_of(word.begin(), word.end(),
                                                  [](char c) {
                                                      const auto byte =
                                                          static_cast<unsigned char>(c);
                                                      return byte <= ' ' || byte > 'z';
                                                  }),
                    "a DOS word holds no byte the DOS games split at");
    }
    if (const auto place = platform::FirstResponseWord(tail)) {
        fuzz::Check(place->length > 0 && place->offset + place->length <= tail.size() &&
                        tail[place->offset] == '@',
                    "the response file's word lies in the tail and begins with '@'");
    }

    // The tail is also the response file's text, as a parameter file holds one.
    fuzz::WriteFile("c/START/SETUP.PAR", std::string(tail));
    CheckResponseFile(tail, here);
    return 0;
}

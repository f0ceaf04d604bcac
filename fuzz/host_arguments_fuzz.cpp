// A command tail turned into a host program's arguments, from any bytes, in a directory of
// names on disk that DOS sees as they are, upper-cased, or under aliases (long names,
// blanks, accents, a leading dot, names that differ only in case), with response files
// and folders below. The first line of the input names up to four more files, in C:\NAMED
// beside it (so that the start directory itself stays unchanged and its names are kept,
// as a game's directory is); the rest is the tail. One argument per word; an option stays
// as typed; a word that was replaced names, as the program will read it, the very file the
// DOS lookup found, and never reads as an option.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/shell/shell.h"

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
    return 0;
}

// Odd names found on disk: the input is host names, one a line, then a DOS name or mask
// after a line "--". Every entry DIR lists has a DOS name of its own in 8.3 that leads
// back to it, DIR /W keeps to the screen, a mask never fails, and a name looked up
// ignoring case reaches an entry that is there.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/names.h"
#include "platform/shell/shell.h"

namespace {

constexpr size_t kMostNames = 16;
constexpr size_t kLongestName = 255;

bool FitsEightThree(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base + ext)
        if (!platform::IsDosNameChar(c) || platform::DosUpperChar(c) != c) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless("c", "c");
    fuzz::EmptyDir("c/NAMES");
    const std::string_view text = fuzz::AsText(data, size);
    const size_t split = text.find("\n--\n");
    const std::string_view names = text.substr(0, split);
    const std::string typed =
        split == std::string_view::npos ? std::string() : std::string(text.substr(split + 4));
    size_t made = 0;
    size_t start = 0;
    while (start <= names.size() && made < kMostNames) {
        const size_t end = std::min(names.find('\n', start), names.size());
        const std::string name(names.substr(start, end - start));
        start = end + 1;
        if (name.empty() || name == "." || name == ".." || name.size() > kLongestName ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
            continue;
        }
        fuzz::WriteFile("c/NAMES/" + name, name);
        ++made;
    }
    const std::string host = fuzz::TreeRoot() + "/c/NAMES";

    std::set<std::string> seen;
    for (const platform::DirectoryEntry& entry :
         platform::ListDirectory("C:\\NAMES\\*.*").entries) {
        fuzz::Check(FitsEightThree(entry.name), "a listed name fits 8.3 in upper case");
        fuzz::Check(seen.insert(entry.name).second, "no two entries share a DOS name");
        fuzz::Check(platform::FindHostName(host, entry.name) == entry.hostName,
                    "a listed name leads back to its entry");
        fuzz::Check(platform::DosNameOfHostEntry(host, entry.hostName) == entry.name,
                    "an entry's DOS name is the one listed");
        fuzz::Check(platform::MatchesMask(entry.name, "*.*"), "*.* matches every name");
    }
    // One component: no separator, no NUL, not "." or "..".
    const bool component = !typed.empty() && typed != "." && typed != ".." &&
                           typed.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    if (component) {
        for (const std::string& name : seen) platform::MatchesMask(name, typed);
        const std::string found = platform::FindHostName(host, typed);
        if (!found.empty()) {
            fuzz::Check(!platform::DosNameOfHostEntry(host, found).empty(),
                        "a name found is an entry of the directory");
        }
        try {
            platform::ListDirectory("C:\\NAMES\\" + typed);
        } catch (const platform::DosError&) {
        }
    }
    platform::ClearScreen();
    const uint64_t offScreen = platform::Screen().offScreenLocates;
    platform::ShellRun("DIR /W C:\\NAMES");
    fuzz::Check(platform::Screen().offScreenLocates == offScreen,
                "DIR /W never places the cursor off the screen");
    // Every name of a wide row starts on a field's first column.
    for (int row = 5; row <= platform::kScreenRows; ++row) {
        const std::string line = platform::RowText(row);
        if (line.find("file(s)") != std::string::npos) break;
        for (size_t column = 1; column < line.size(); ++column) {
            if (line[column] != ' ' && line[column - 1] == ' ' && column % 16 != 0)
                fuzz::Check(false, "DIR /W names start on 16-column fields");
        }
    }
    return 0;
}

// Where the source ports look for IWADs, from any values of DOOMWADDIR, DOOMWADPATH,
// XDG_DATA_HOME, HOME and XDG_DATA_DIRS: no place is empty; DOOMWADDIR comes first,
// whole; then DOOMWADPATH's entries, each a piece between colons, none of them empty, in
// order, a relative one taken from the directory the command ran in; then at most one of
// the user's data and the shared ones, each absolute and ending in games/doom, a shared one
// never holding a colon. Where the command ran is not known, every relative entry is left
// out with a line that names it.
//
// The input is the five values between NUL bytes, in that order; a missing one is unset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/programs/setup_host.h"

namespace {

constexpr const char* kVariables[] = {"DOOMWADDIR", "DOOMWADPATH", "XDG_DATA_HOME", "HOME",
                                      "XDG_DATA_DIRS"};
constexpr std::string_view kBelow = "/games/doom";
// Where the command ran, for the relative entries.
constexpr const char* kCommand = "/home/u/here";

// The list without its empty pieces: no colon first, last or beside another.
std::string WithoutEmptyPieces(std::string_view list) {
    std::string out;
    for (char c : list) {
        if (c == ':' && (out.empty() || out.back() == ':')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == ':') out.pop_back();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    std::vector<std::string> values;
    for (size_t start = 0; start <= input.size() && values.size() < 5;) {
        const size_t end = std::min(input.find('\0', start), input.size());
        values.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < 5; ++i) {
        if (i < values.size()) {
            setenv(kVariables[i], values[i].c_str(), 1);
        } else {
            unsetenv(kVariables[i]);
        }
    }
    values.resize(5);

    // The entries of the two variables as the command's directory makes them absolute.
    std::vector<std::string> entries;
    if (!values[0].empty()) entries.push_back(values[0]);
    const std::string path = WithoutEmptyPieces(values[1]);
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find(':', start), path.size());
        entries.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> skipped;
    const std::vector<platform::IwadPlace> unknown = platform::IwadPlaces("", skipped);
    std::vector<std::string> absolute;
    for (const std::string& entry : entries) {
        if (entry.front() == '/') absolute.push_back(entry);
    }
    fuzz::Check(skipped.size() == entries.size() - absolute.size(),
                "each relative entry left out is said");
    for (size_t k = 0; k < absolute.size(); ++k) {
        fuzz::Check(k < unknown.size() && unknown[k].path == absolute[k],
                    "the absolute entries stay, in order");
    }

    skipped.clear();
    const std::vector<platform::IwadPlace> places = platform::IwadPlaces(kCommand, skipped);
    fuzz::Check(skipped.empty(), "from a known directory nothing is left out");
    std::vector<std::string> dirs;
    for (const platform::IwadPlace& place : places) dirs.push_back(place.path);
    for (const std::string& dir : dirs) fuzz::Check(!dir.empty(), "no place is empty");
    size_t at = 0;
    for (const std::string& entry : entries) {
        const std::string expected =
            entry.front() == '/' ? entry : std::string(kCommand) + "/" + entry;
        fuzz::Check(
            at < dirs.size() && dirs[at] == expected,
            "DOOMWADDIR, then DOOMWADPATH's pieces, in order, from the command's directory");
        ++at;
    }
    // The user's data directory, when one is known.
    const bool xdgHome = !values[2].empty() && values[2].front() == '/';
    if (xdgHome || !values[3].empty()) {
        const std::string user = xdgHome ? values[2] + std::string(kBelow)
                                         : values[3] + "/.local/share" + std::string(kBelow);
        fuzz::Check(at < dirs.size() && dirs[at] == user, "then the user's data directory");
        ++at;
    }
    // The shared ones, each an absolute piece of the list and games/doom.
    std::string shared;
    for (; at < dirs.size(); ++at) {
        const std::string& dir = dirs[at];
        fuzz::Check(dir.front() == '/' && std::string_view(dir).ends_with(kBelow),
                    "a shared directory is absolute and ends in games/doom");
        const std::string piece = dir.substr(0, dir.size() - kBelow.size());
        fuzz::Check(piece.find(':') == std::string::npos, "a shared piece holds no colon");
        shared += (shared.empty() ? "" : ":") + piece;
    }
    std::string sharedPieces;
    const std::string list = values[4].empty() ? "/usr/local/share:/usr/share" : values[4];
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start && list[start] == '/')
            sharedPieces += (sharedPieces.empty() ? "" : ":") + list.substr(start, end - start);
        start = end + 1;
    }
    fuzz::Check(shared == sharedPieces, "the shared directories are the list's absolute pieces");
    return 0;
}

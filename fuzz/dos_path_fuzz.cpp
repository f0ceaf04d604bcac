// DOS paths of any bytes against a real tree on two drives: a path resolves to a host path
// under its drive's root (never above it through "..", never outside through a drive that
// is not there), or fails with a DOS error; the current directory stays on its drive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_host.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"

namespace {

bool Under(const std::string& path, const std::string& root) {
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() > root.size() && path[root.size()] != '/') return false;
    const std::string rest = path.substr(root.size()) + "/";
    return rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos;
}

void SetUpTree() {
    static bool made = false;
    if (made) return;
    made = true;
    fuzz::WriteFile("c/GAMES/DOOM2/DOOM2.WAD", "IWAD");
    fuzz::WriteFile("c/games/Mixed Case/file.txt", "x");
    fuzz::WriteFile("c/START/WARPDECK.CFG", "");
    fuzz::WriteFile("d/DATA/LEVELS.WAD", "PWAD");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpTree();
    fuzz::StartHeadless("c", "c/START");
    const std::string c = fuzz::TreeRoot() + "/c";
    const std::string d = fuzz::TreeRoot() + "/d";
    platform::MapDrive('D', d);
    const std::string_view path = fuzz::AsText(data, size);
    for (const char* operation : {"open", "run"}) {
        try {
            const std::string host = platform::ResolveDosPath(path, operation);
            fuzz::Check(Under(host, c) || Under(host, d), "a path resolves under its drive");
        } catch (const platform::DosError&) {
        }
    }
    try {
        const std::string dos = platform::AbsoluteDosPath(path);
        fuzz::Check(dos.size() >= 3 && dos[1] == ':' && dos[2] == '\\',
                    "an absolute DOS path starts with its drive and a backslash");
    } catch (const platform::DosError&) {
    }
    if (platform::ChangeDirectory(path)) {
        const std::string host = platform::CurrentHostDirectory();
        fuzz::Check(Under(host, c) || Under(host, d), "the current directory stays on a drive");
    }
    return 0;
}

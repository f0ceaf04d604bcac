#include "config/dialog_entry.h"

#include "platform/dos/drives.h"
#include "platform/dos/text.h"

namespace {

constexpr std::string_view kNotInAPath = "*?\"<>|";

DialogEntry Refused(std::string reason) {
    DialogEntry entry;
    entry.refusal = std::move(reason);
    return entry;
}

}  // namespace

bool EntryLeftEmpty(std::string_view typed) {
    return platform::Trim(typed).empty();
}

DialogEntry ReadDialogEntry(std::string_view typed) {
    std::string path = platform::UpperCase(platform::Trim(typed));
    for (char& c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || kNotInAPath.find(c) != std::string::npos) {
            return Refused("A DOS path holds no * ? \" < > | and no control characters.");
        }
        if (c == '/') c = '\\';
    }
    const size_t colon = path.find(':');
    if (colon != std::string::npos &&
        (!platform::HasDriveLetter(path) || path.find(':', 2) != std::string::npos)) {
        return Refused("A colon stands only after the drive letter, as in C:\\GAMES\\DOOM.");
    }
    char drive = platform::CurrentDrive();
    std::string_view rest = path;
    if (colon == 1) {
        drive = path[0];
        rest.remove_prefix(2);
    } else if (path.size() == 1 && platform::IsLetter(path[0])) {
        // A letter alone is taken for the drive it names.
        drive = path[0];
        rest = {};
    }
    const std::string fromRoot =
        platform::AbsoluteDosPath(std::string(1, drive) + ":\\" + std::string(rest));
    if (!rest.empty() && !platform::IsPathSeparator(rest.front())) {
        return Refused("A path begins at the drive's root: did you mean " + fromRoot + "?");
    }
    // DOS pads names with blanks: a name ending in one is no name of its own, and the
    // summary would show a path that, typed again, names another directory.
    if (fromRoot.find(" \\") != std::string::npos || fromRoot.back() == ' ') {
        return Refused("A name in a DOS path does not end in a blank.");
    }
    DialogEntry entry;
    entry.shown = fromRoot;
    entry.drive = std::string(1, drive);
    if (fromRoot.size() > 3) entry.directory = fromRoot.substr(3) + "\\";
    return entry;
}

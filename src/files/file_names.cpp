#include "files/file_names.h"

#include "core/records.h"
#include "platform/dos/files.h"
#include "platform/dos/names.h"

bool NameFits(std::string_view name) {
    const size_t length = name.size();
    const size_t dot = name.find('.');
    const size_t position = dot == std::string_view::npos ? 0 : dot + 1;
    if (position == 0 && length > platform::kDosBaseLength) return false;
    if (position < length && length > platform::kDosNameLength) return false;
    return true;
}

bool NameCharactersAllowed(std::string_view name) {
    // The name's own characters by the DOS rule; a dot before the extension and the
    // separators of a folder below the game's directory besides.
    for (char c : name) {
        if (c != '.' && c != '\\' && c != '/' && !platform::IsDosNameChar(c)) return false;
    }
    return true;
}

bool FileFound(std::string_view name) {
    // One lookup: nothing that is not a plain file with content (a pipe) is ever opened.
    const int number = platform::FreeFileNumber();
    if (!platform::FileOpenFound(number, GameDirectory() + std::string(name))) return false;
    platform::FileClose(number);
    return true;
}

#include "files/file_names.h"

#include "core/records.h"
#include "platform/dos_files.h"
#include "platform/errors.h"

bool NameFits(std::string_view name) {
    const size_t length = name.size();
    const size_t dot = name.find('.');
    const size_t position = dot == std::string_view::npos ? 0 : dot + 1;
    if (position == 0 && length > 8) return false;
    if (position < length && length > 12) return false;
    return true;
}

bool NameCharactersAllowed(std::string_view name) {
    constexpr std::string_view kRefused = " *?\"<>|+=;,[]:";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string GameDirectory() {
    return ActiveGame.drive + ":\\" + ActiveGame.directory;
}

bool FileFound(std::string_view name) {
    const std::string path = GameDirectory() + std::string(name);
    // The size first: a directory, a missing name or an empty file goes no further, and
    // nothing that is not a plain file with content (a pipe) is ever opened.
    if (platform::FileSize(path) <= 0) return false;
    const int number = platform::FreeFileNumber();
    try {
        platform::FileOpen(number, path, platform::FileMode::Input);
    } catch (const platform::DosError&) {
        return false;
    }
    platform::FileClose(number);
    return true;
}

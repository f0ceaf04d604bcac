#include "files/file_names.h"

#include "core/records.h"
#include "platform/dos_files.h"

bool NameFits(std::string_view name) {
    const size_t length = name.size();
    const size_t dot = name.find('.');
    const size_t position = dot == std::string_view::npos ? 0 : dot + 1;
    if (position == 0 && length > 8) return false;
    if (position < length && length > 12) return false;
    return true;
}

std::string GameDirectory() {
    return ActiveGame.drive + ":\\" + ActiveGame.directory;
}

bool FileFound(std::string_view name) {
    return platform::FileSize(GameDirectory() + std::string(name)) > 0;
}

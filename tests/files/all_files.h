// Every path in a temporary tree, to show that a screen created or removed nothing.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace files_test {

inline std::set<std::string> AllFiles(const std::string& root) {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        paths.insert(entry.path().string());
    }
    return paths;
}

}  // namespace files_test

// WADs built by the tests: lumps of any bytes, map markers, the text lumps that name
// levels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace menus_test {

struct Lump {
    std::string name;
    std::string data;
};

// An IWAD or PWAD of the lumps: their bytes after the header, the directory last.
inline std::string MakeWad(std::string_view kind, const std::vector<Lump>& lumps) {
    auto le32 = [](size_t value) {
        std::string bytes(4, '\0');
        for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    std::string data;
    std::string directory;
    for (const Lump& lump : lumps) {
        std::string name = lump.name;
        name.resize(8, '\0');
        directory += le32(12 + data.size()) + le32(lump.data.size()) + name;
        data += lump.data;
    }
    return std::string(kind) + le32(lumps.size()) + le32(12 + data.size()) + data + directory;
}

// Empty marker lumps, as a map's first lump is.
inline std::vector<Lump> Markers(const std::vector<std::string>& names) {
    std::vector<Lump> lumps;
    for (const std::string& name : names) lumps.push_back({name, ""});
    return lumps;
}

// MAP01 to MAPnn, or the maps of the episodes given (E1M1 ... E1M9, ...).
inline std::vector<std::string> Maps(int last) {
    std::vector<std::string> names;
    for (int n = 1; n <= last; ++n) names.push_back((n < 10 ? "MAP0" : "MAP") + std::to_string(n));
    return names;
}
inline std::vector<std::string> Episodes(std::initializer_list<int> episodes) {
    std::vector<std::string> names;
    for (int e : episodes) {
        for (int m = 1; m <= 9; ++m)
            names.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
    }
    return names;
}

inline std::vector<Lump> With(std::vector<Lump> lumps, const std::vector<Lump>& more) {
    lumps.insert(lumps.end(), more.begin(), more.end());
    return lumps;
}

}  // namespace menus_test

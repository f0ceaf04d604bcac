// The spellings of an 8.3 name in byte order, for directory_reading.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/dos/names.h"

namespace platform {

template <typename Take>
std::string EachSpelling(std::string_view key, Take&& take) {
    std::vector<size_t> letters;
    for (size_t i = 0; i < key.size(); ++i)
        if (DosLowerChar(key[i]) != key[i]) letters.push_back(i);
    std::string variant(key);
    const size_t count = letters.size();
    // The first letter is the mask's highest bit, so that counting up goes in byte order:
    // each CP437 capital is less than its small letter in UTF-8 too.
    for (size_t mask = 0; mask < (size_t{1} << count); ++mask) {
        for (size_t bit = 0; bit < count; ++bit) {
            const char c = key[letters[bit]];
            variant[letters[bit]] = (mask >> (count - 1 - bit) & 1) != 0 ? DosLowerChar(c) : c;
        }
        std::string host = Cp437NameToUtf8(variant);
        if (take(static_cast<const std::string&>(host))) return host;
    }
    return {};
}

}  // namespace platform

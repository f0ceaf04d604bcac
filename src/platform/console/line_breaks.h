// Text broken into lines of a width for the screen.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// `text` in lines of at most `width` characters, each broken at its last blank that fits
// (the blanks there dropped), a word wider than `width` cut at it.
std::vector<std::string_view> BreakAtBlanks(std::string_view text, size_t width);

}  // namespace platform

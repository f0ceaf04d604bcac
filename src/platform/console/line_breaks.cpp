/*
 * Cuts text into views of the caller's characters, which must outlive the lines returned.
 */
#include "platform/console/line_breaks.h"

#include <algorithm>

namespace platform {

std::vector<std::string_view> BreakAtBlanks(std::string_view text, size_t width) {
    std::vector<std::string_view> lines;
    while (!text.empty() && width > 0) {
        // The search starts at `width` itself, so a blank just past a full line counts: "ab cd" at
        // width 2 gives "ab" and "cd".
        size_t take = text.size() <= width ? text.size() : text.rfind(' ', width);
        if (take == std::string_view::npos || take == 0) take = std::min(width, text.size());
        lines.push_back(text.substr(0, take));
        text.remove_prefix(take);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
}

}  // namespace platform

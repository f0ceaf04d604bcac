/*
 * Checks a typed demo name and strips its extension, by one rule for recording and another for
 * playback.
 */
#include "files/demo_names.h"

#include "files/file_names.h"

namespace {

constexpr std::string_view kDemoExtension = ".LMP";

bool TooLong(bool hasDot, size_t length) {
    return hasDot ? length > 12 : length > 8;
}

}  // namespace

std::optional<std::string> RecordDemoName(std::string_view answer) {
    if (!NameCharactersAllowed(answer)) return std::nullopt;
    const bool hasDot = answer.find('.') != std::string_view::npos;
    if (hasDot) {
        if (answer.size() < kDemoExtension.size()) return std::nullopt;
        answer.remove_suffix(kDemoExtension.size());
    }
    // hasDot still describes the typed answer, so a name that lost its extension is measured
    // against 12, not 8.
    if (TooLong(hasDot, answer.size())) return std::nullopt;
    return std::string(answer);
}

std::optional<std::string> PlayDemoName(std::string_view answer) {
    if (!NameCharactersAllowed(answer)) return std::nullopt;
    const bool hasDot = answer.find('.') != std::string_view::npos;
    if (TooLong(hasDot, answer.size())) return std::nullopt;
    // DEMO1.LMP and DEMO1 both give DEMO1; the comparison is case-sensitive, hence the upper-cased
    // answer.
    if (answer.ends_with(kDemoExtension)) answer.remove_suffix(kDemoExtension.size());
    return std::string(answer);
}

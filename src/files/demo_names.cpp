#include "files/demo_names.h"

#include "files/file_names.h"
#include "platform/dos/names.h"

namespace {

constexpr std::string_view kDemoExtension = ".LMP";

bool TooLong(bool hasDot, size_t length) {
    return hasDot ? length > 12 : length > 8;
}

}  // namespace

std::optional<std::string> RecordDemoName(std::string_view answer) {
    if (answer.ends_with(kDemoExtension)) answer.remove_suffix(kDemoExtension.size());
    // The game adds .LMP to the name it is given: the demo it writes has an 8.3 name, and
    // the launch finds it again under that name, only when the rest is a base of its own.
    const std::string name(answer);
    if (!platform::FitsShortName(name + std::string(kDemoExtension))) return std::nullopt;
    return name;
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

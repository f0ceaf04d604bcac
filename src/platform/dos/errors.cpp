#include "platform/dos/errors.h"

#include "platform/console/cp437.h"

namespace platform {

std::string DescribeError(const DosError& error) {
    std::string line = error.operation() + " " + Cp437ToPrintableUtf8(error.path());
    if (!error.host().empty()) line += " (" + Utf8ToPrintable(error.host()) + ")";
    return line + ": " + Utf8ToPrintable(error.reason());
}

}  // namespace platform

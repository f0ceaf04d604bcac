/*
 * Turns host error numbers into the short lower-case reasons a DosError carries, and a caught
 * DosError into one printable line for the user.
 */
#include "platform/dos/errors.h"

#include <cerrno>
#include <cstring>

#include "platform/console/cp437.h"

namespace platform {

std::string DosReason(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "file not found";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return "path not found";
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBUSY:
        case ETXTBSY:
            return "permission denied";
        case EROFS:
            return "write protected";
        // EDQUOT and EFBIG count as full too: a quota or file size limit can stop a write while
        // the disk still has room.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "disk full";
        case EMFILE:
        case ENFILE:
            return "too many open files";
        case EXDEV:
            return "not same device";
        case EEXIST:
            return "file exists";
        default: {
            // Copied because a later strerror call may overwrite its buffer; the first letter is
            // then lowered to match the reasons above, so EIO's "Input/output error" becomes
            // "input/output error".
            std::string text = std::strerror(errorNumber);
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
                text[0] = static_cast<char>(text[0] - 'A' + 'a');
            return text;
        }
    }
}

std::string DescribeError(const DosError& error) {
    // Built from the fields, since what() holds the path unconverted and omits the host.
    std::string line = error.operation() + " " + Cp437ToPrintableUtf8(error.path());
    if (!error.host().empty()) line += " (" + Utf8ToPrintable(error.host()) + ")";
    return line + ": " + Utf8ToPrintable(error.reason());
}

}  // namespace platform

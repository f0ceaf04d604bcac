/*
 * Keeps one command tail for the whole process, empty until it is set.
 */
#include "platform/shell/command_tail.h"

namespace platform {

namespace {

std::string gTail;

}  // namespace

std::string MakeCommandTail(int argc, const char* const* argv) {
    std::string tail;
    // From 1, past the program's name: "DIR" and "/W" give " DIR /W".
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

void SetCommandTail(std::string tail) {
    gTail = std::move(tail);
}

const std::string& CommandTail() {
    return gTail;
}

}  // namespace platform

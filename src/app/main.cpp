// Warpdeck's entry on Linux: the host conveniences, the command tail, the drives and the
// terminal, then the program as it ran on DOS.
#include <iostream>

#include "app/startup.h"
#include "platform/command_tail.h"
#include "platform/drives.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    if (const auto output = platform::HostOptionOutput(argc, argv)) {
        std::cout << *output;
        return 0;
    }
    platform::SetCommandTail(platform::MakeCommandTail(argc, argv));
    platform::InitDrivesFromEnvironment();
    platform::UseTerminalHost();
    RunWarpdeck();
}

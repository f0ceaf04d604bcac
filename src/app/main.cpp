// Warpdeck's entry on Linux: the host conventions (options, a terminal, the home for the
// configuration), the command tail, the drives and the terminal, then the program as it
// ran on DOS.
#include <iostream>

#include "app/startup.h"
#include "config/game_setup.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/start_directory.h"
#include "platform/programs/leftovers.h"
#include "platform/programs/temporary_files.h"
#include "platform/shell/command_tail.h"
#include "platform/terminal/terminal.h"

namespace {

// Usage errors and a setup Warpdeck cannot run in end with 2, as a refused option does.
constexpr int kUsageStatus = 2;

// warpdeck --setup: in the home Warpdeck starts in, without a terminal.
int RunSetup() {
    platform::InitDrivesFromEnvironment();
    if (const auto failure = platform::EnterStartDirectory()) {
        std::cerr << failure->message << '\n';
        return failure->status;
    }
    try {
        const SetupOutcome outcome = RunGameSetup();
        if (const auto failure = platform::WriteStandardOutput(outcome.report)) {
            std::cerr << *failure << '\n';
            return 1;
        }
        return outcome.status;
    } catch (const platform::DosError& error) {
        std::cerr << "warpdeck: " << platform::DescribeError(error) << '\n';
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is started: whatever signal mask or SIGCHLD action the parent left,
    // no program's end goes unseen.
    platform::PrepareToRunPrograms();
    const platform::HostOptions options = platform::ReadHostOptions(argc, argv);
    switch (options.action) {
        case platform::HostOptions::Action::Print:
            if (const auto failure = platform::WriteStandardOutput(options.text)) {
                std::cerr << *failure << '\n';
                return 1;
            }
            return 0;
        case platform::HostOptions::Action::Refuse:
            std::cerr << options.text;
            return kUsageStatus;
        case platform::HostOptions::Action::Setup:
            return RunSetup();
        case platform::HostOptions::Action::Run:
            break;
    }
    // Checked before anything touches the terminal, so that it is left as it was.
    if (const auto reason = platform::WhyNoTerminal()) {
        std::cerr << *reason << '\n';
        return kUsageStatus;
    }
    platform::SetCommandTail(platform::MakeCommandTail(argc, argv));
    platform::InitDrivesFromEnvironment();
    if (const auto failure = platform::EnterStartDirectory()) {
        std::cerr << failure->message << '\n';
        return failure->status;
    }
    // What a run killed outright left in the temporary directory.
    platform::RemoveStaleTemporaryDirectories();
    platform::UseTerminalHost();
    RunWarpdeck();
}

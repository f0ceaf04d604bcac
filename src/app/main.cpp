// Warpdeck's entry on Linux: the host conventions (options, a terminal, the home for the
// configuration), the command tail, the drives and the terminal, then the program as it
// ran on DOS.
#include <cstring>
#include <iostream>
#include <string_view>

#include "app/own_options.h"
#include "app/startup.h"
#include "config/game_setup.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/start_directory.h"
#include "platform/programs/leftovers.h"
#include "platform/programs/setup_host.h"
#include "platform/programs/temporary_files.h"
#include "platform/shell/command_tail.h"
#include "platform/terminal/terminal.h"

namespace {

// Usage errors and a setup Warpdeck cannot run in end with 2, as a refused option does.
constexpr int kUsageStatus = 2;

// Writes all of `text` to standard output; false, with the reason on standard error, when
// that fails (a full disk, a closed pipe).
bool Print(std::string_view text) {
    const int error = platform::WriteStandardOutput(text);
    if (error == 0) return true;
    std::cerr << "warpdeck: write error: " << std::strerror(error) << '\n';
    return false;
}

// warpdeck --setup: in the home Warpdeck starts in, without a terminal. A home that is not
// there yet is made only when a game can be set up: with nothing found, nothing is written.
int RunSetup() {
    platform::InitDrivesFromEnvironment();
    const std::string commandDirectory = platform::CommandDirectory();
    const std::string home = platform::ChooseStartDirectory().path;
    try {
        if (!home.empty() && !platform::IsHostDirectory(home)) {
            const SetupOutcome survey = RunGameSetup(commandDirectory, true);
            if (survey.status != 0) return Print(survey.report) ? survey.status : 1;
        }
        if (const auto failure = platform::EnterStartDirectory()) {
            std::cerr << failure->message << '\n';
            return failure->status;
        }
        const SetupOutcome outcome = RunGameSetup(commandDirectory);
        return Print(outcome.report) ? outcome.status : 1;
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
    const OwnOptions options = ReadOwnOptions(argc, argv);
    switch (options.action) {
        case OwnOptions::Action::Print:
            return Print(options.text) ? 0 : 1;
        case OwnOptions::Action::Refuse:
            std::cerr << options.text;
            return kUsageStatus;
        case OwnOptions::Action::Setup:
            return RunSetup();
        case OwnOptions::Action::Run:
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

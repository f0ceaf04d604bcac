#include "platform/shell/game_program.h"

#include <fcntl.h>

#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/programs/setup_host.h"

namespace platform {

namespace {

// The wrapper's mark stands in its first lines; a longer start is no wrapper's.
constexpr size_t kMarkWithin = 512;

bool IsWrapper(const std::string& host) {
    const Descriptor file(OpenHostFile(host, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return false;
    char start[kMarkWithin];
    const ssize_t n = ReadSome(file.get(), start, sizeof start);
    if (n <= 0) return false;
    const std::string_view text(start, static_cast<size_t>(n));
    return text.starts_with("#!") &&
           text.find("\n" + std::string(kWrapperMark) + "\n") != std::string_view::npos;
}

}  // namespace

GameProgram FindGameProgram(const std::string& dosName, std::string_view game) {
    GameProgram program;
    program.file = FindProgram(dosName);
    if (program.file.kind != ProgramFile::Kind::Host) return program;
    for (const std::string& step : LinkChain(program.file.host)) {
        program.names.push_back(HostBaseName(step));
    }
    program.wrapper = IsWrapper(program.file.host);
    if (program.wrapper) {
        const EngineAnswer answer = WrapperEngine(program.file.host, game);
        if (answer.found) program.wrapperEngine = answer.text;
    }
    return program;
}

}  // namespace platform

/*
 * Finds a game's program, then, only for a host file, gathers the names along its links and asks a
 * wrapper about its engines.
 */
#include "platform/shell/game_program.h"

#include "platform/dos/host_paths.h"

namespace platform {

GameProgram FindGameProgram(std::string_view dosDirectory, std::string_view game,
                            std::string_view iwad) {
    GameProgram program;
    // Nothing is put between the two, so the directory must end in its backslash.
    program.file = FindProgram(std::string(dosDirectory) + std::string(game));
    if (program.file.kind != ProgramFile::Kind::Host) return program;
    for (const std::string& step : LinkChain(program.file.host)) {
        program.names.push_back(HostBaseName(step));
    }
    program.wrapper = AnswersEngines(program.file.host);
    if (program.wrapper) {
        program.engines = AskWrapperEngines(program.file.host, dosDirectory, game, iwad);
    }
    return program;
}

}  // namespace platform

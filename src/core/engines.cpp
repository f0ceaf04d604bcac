#include "core/engines.h"

#include "platform/dos/host_paths.h"
#include "platform/shell/game_program.h"

namespace {

struct FamilyPrefix {
    std::string_view prefix;
    EngineFamily family;
};
constexpr FamilyPrefix kFamilies[] = {
    {"chocolate-", EngineFamily::Chocolate},
    {"crispy-", EngineFamily::Crispy},
    {"woof", EngineFamily::Woof},
    {"dsda-", EngineFamily::Dsda},
};

}  // namespace

EngineFamily FamilyOfName(std::string_view name) {
    for (const FamilyPrefix& known : kFamilies) {
        if (name.starts_with(known.prefix)) return known.family;
    }
    return EngineFamily::Other;
}

FoundEngine FindEngine(std::string_view dosDirectory, std::string_view exeName,
                       std::string_view iwad) {
    const platform::GameProgram program = platform::FindGameProgram(dosDirectory, exeName, iwad);
    switch (program.file.kind) {
        case platform::ProgramFile::Kind::Dos:
            return {{EngineFamily::Dos, platform::HostBaseName(program.file.host)}, {}};
        case platform::ProgramFile::Kind::Host:
            break;
        case platform::ProgramFile::Kind::Batch:
        case platform::ProgramFile::Kind::None:
            return {};
    }
    if (program.wrapper) {
        // The engine the wrapper runs, whatever chose it: WARPDECK_PORT, the game's
        // PLAYWITH.TXT or its list's order; none when it answered none.
        const std::string engine = platform::HostBaseName(program.engines.runs);
        return {{FamilyOfName(engine), engine}, program.engines};
    }
    // A link to an engine (DOOM2 -> /usr/games/crispy-doom), maybe through others
    // (/usr/games/doom -> /etc/alternatives/doom -> /usr/games/dsda-doom).
    for (const std::string& name : program.names) {
        if (const EngineFamily family = FamilyOfName(name); family != EngineFamily::Other) {
            return {{family, name}, {}};
        }
    }
    return {{EngineFamily::Other, program.names.front()}, {}};
}

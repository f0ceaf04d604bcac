// The savegame list's runs: savegames as the games and ports write them, and a game whose
// program runs a given engine.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files/game_fixture.h"
#include "platform/programs/source_port.h"

namespace files_test {

// A savegame as the games write it: the description in 24 bytes padded with NULs, the
// version text, then binary data (with carriage returns of its own).
inline std::string Savegame(const std::string& description, const std::string& version) {
    std::string bytes = description;
    bytes.resize(24, '\0');
    std::string v = version;
    v.resize(16, '\0');
    bytes += v;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
    return bytes;
}

class SavegameBrowserTest : public files_test::GameTest {
  protected:
    static bool OnList() { return harness::Text(7, 4, 18) == "Load which game?  "; }

    // The game's program made what `how` says, and the game chosen again, so that the
    // engine is learnt anew: "link:NAME" a link to an engine of that name, "wrapper:NAME"
    // the source-port wrapper (a stand-in that notes each question: the game, the IWAD, where)
    // answering that engine, "dos" the DOS game's EXE.
    void RunsThrough(GameKind kind, const std::string& how) {
        const std::string exe(Traits(kind).exeName);
        const std::string program = tree.Host(gameDir + exe);
        std::filesystem::remove(program);
        const std::string bin = tree.MakeDir("bin");
        const std::string name = how.substr(how.find(':') + 1);
        if (how.starts_with("link:")) {
            std::filesystem::create_symlink(harness::MakeStandInGame(bin, name, records), program);
        } else if (how.starts_with("wrapper:")) {
            harness::MakeStandInGame(bin, name, records);
            const std::string engine = bin + "/" + name;
            WriteGameFile(exe, "#!/bin/sh\n" + std::string(platform::kWrapperMark) +
                                   "\nif [ \"$1\" = --engines ]; then echo \"$2 $3 in $PWD\" >> " +
                                   records + "/asked; printf 'runs %s\\nby order\\ncan " + name +
                                   " %s\\n' " + engine + " " + engine + "; exit 0; fi\nexec " +
                                   engine + " \"$@\"\n");
            chmod(program.c_str(), 0755);
        } else {
            WriteGameFile(exe + ".EXE", "MZ");
        }
        StartHost();  // the program is looked up on the drives
        ChooseActiveGame(kind);
    }
};

}  // namespace files_test

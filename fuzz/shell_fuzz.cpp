// The shell's command parser and batch files: each input line run as a command, then the
// whole input run as a batch file, in a small tree with no host program to start and no
// DOSBox. Nothing crashes, hangs or writes past the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/files.h"
#include "platform/shell/shell.h"

namespace {

void CheckCursor() {
    const platform::ScreenState& screen = platform::Screen();
    fuzz::Check(screen.row >= 1 && screen.row <= 25 && screen.column >= 1 && screen.column <= 80,
                "the cursor stays on the screen");
}

bool NamesTheBatch(std::string_view text) {
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        std::string word(text.substr(i, 4));
        for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (word == "FUZZ") return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    // A batch file that names itself runs again and again, as on DOS.
    if (NamesTheBatch(input)) return 0;
    static bool once = false;
    if (!once) {
        once = true;
        setenv("PATH", "/nonexistent", 1);
        unsetenv("WARPDECK_DOSBOX");
    }
    fuzz::EmptyDir("c");
    fuzz::WriteFile("c/START/A.TXT", "hello\r\n");
    fuzz::WriteFile("c/START/GAME.EXE", "MZ");
    fuzz::WriteFile("c/GAMES/DOOM2/DOOM2.WAD", "IWAD");
    fuzz::WriteFile("c/START/FUZZ.BAT", input);
    fuzz::StartHeadless("c", "c/START");

    size_t start = 0;
    int lines = 0;
    while (start < input.size() && lines++ < 16) {
        const size_t end = std::min(input.find('\n', start), input.size());
        platform::ShellRun(input.substr(start, end - start));
        CheckCursor();
        start = end + 1;
    }
    platform::ShellRun("C:");
    platform::ShellRun("CD \\START");
    platform::ShellRun("FUZZ.BAT");
    CheckCursor();
    platform::CloseAllFiles();
    return 0;
}

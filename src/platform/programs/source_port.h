// The source-port wrapper in a game's directory, asked which engines can play the game and
// which one will run it: the seam between Warpdeck's screens and the wrapper's engine
// lists, which stay in the wrapper alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The line by which the wrapper is known near its top; any other program of the game's
// name is never asked, as it would start the game.
inline constexpr std::string_view kWrapperMark =
    "# warpdeck-source-port: answers --engines GAME [IWAD]";

// What chose the engine that runs: WARPDECK_PORT, the game's PLAYWITH.TXT, or the order
// of the wrapper's list.
enum class EngineSource { Port, Choice, Order };

struct WrapperEngines {
    bool answered = false;  // the game's program is the wrapper, and it answered
    std::string runs;       // the engine that runs, printable; empty when none can
    std::string none;       // why none can, printable
    EngineSource by = EngineSource::Order;
    struct Offer {
        std::string name;  // its command name, one of the wrapper's list: "crispy-doom"
        std::string path;  // printable
    };
    std::vector<Offer> can;  // the installed engines that can play the IWAD, in list order
};

// An engine's command name as the wrapper's list has them: "crispy-doom".
bool IsEngineName(std::string_view name);

// True when the file (a link followed) is an executable copy of the wrapper: a script
// whose first 4 KiB hold kWrapperMark as a line.
bool AnswersEngines(const std::string& hostPath);

// Reads the wrapper's answer to --engines: "runs PATH", "by port|choice|order" and "can
// NAME PATH" lines, or "none REASON". Anything else makes it no answer.
WrapperEngines ParseWrapperEngines(std::string_view answer);

// Asks the wrapper at the host path `wrapper` which engines can play `game` ("DOOM2") on
// the IWAD `iwad` (a DOS name in the game's DOS directory; "" for the directory's own),
// run in that directory so that it reads its PLAYWITH.TXT: the engine it answers is the
// one it runs there. Not the wrapper, or no answer in time: `answered` is false.
WrapperEngines AskWrapperEngines(const std::string& wrapper, std::string_view dosDirectory,
                                 std::string_view game, std::string_view iwad);

}  // namespace platform

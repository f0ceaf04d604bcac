// The engine that will run the active game: the DOS game itself under DOSBox, or a source
// port, asked of the source-port wrapper or known by the name of the program's link. Each
// family saves and loads in a way of its own (core/game_traits has each game's row).
#pragma once

#include <string>
#include <string_view>

#include "platform/programs/source_port.h"

enum class EngineFamily {
    Dos,        // the DOS game, under DOSBox
    Chocolate,  // chocolate-doom, -heretic, -hexen
    Crispy,     // crispy-doom, -heretic, -hexen
    Woof,
    Dsda,   // dsda-doom, and it as dsda-heretic and dsda-hexen
    Other,  // a program Warpdeck does not know: a script of the user's, another port
};

struct EngineRecord {
    EngineFamily family = EngineFamily::Other;
    std::string name;  // as the user knows it: "crispy-doom", "DOOM2.EXE"; "" for none
};

// The family of an engine's program name ("crispy-heretic", "woof", "dsda-doom"), as the
// source-port wrapper tells them; Other for any other name.
EngineFamily FamilyOfName(std::string_view name);

// What the game's program runs, learnt in one asking: the engine, and the source-port
// wrapper's whole answer (`answered` false for any other program).
struct FoundEngine {
    EngineRecord engine;
    platform::WrapperEngines wrapper;
};

// The engine that the program `exeName` ("DOOM2") of the game's DOS directory runs for
// that game on the IWAD `iwad` (a DOS name there; "" for the directory's own). This is
// where the engine is learnt: once for each game chosen, and again for each IWAD or
// engine chosen on the screen.
FoundEngine FindEngine(std::string_view dosDirectory, std::string_view exeName,
                       std::string_view iwad);

// The engine that will run the active game: the DOS game itself under DOSBox, or a source
// port, asked of the source-port wrapper or known by the name of the program's link. Each
// family saves and loads in a way of its own (core/game_traits has each game's row).
#pragma once

#include <string>
#include <string_view>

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

// The engine that the program `dosName` (the game's program by its path and name without
// an extension) runs for the game `exeName`. This is where the engine is learnt: once for
// each game chosen.
EngineRecord FindEngine(const std::string& dosName, std::string_view exeName);

// The IWAD and the engine the active game plays with: the game's IWAD files found in its
// directory, and the engine its program runs on the one in force (FindEngine), with the
// wrapper's others that can play it; learnt once per game chosen and again for each
// choice. A choice made on the screen is kept in the directory's PLAYWITH.TXT, which the
// wrapper reads for the engine.
#pragma once

#include <cstddef>
#include <string>

#include "core/records.h"

// The file in the game's directory that keeps its choices: "IWAD TNT.WAD" and "ENGINE
// crispy-doom", a line each.
inline constexpr std::string_view kPlayWithFile = "PLAYWITH.TXT";

// Learns what the active game, just chosen, plays with: ActiveGame.engine, and PlayWith,
// which holds nothing unless its program is the source-port wrapper; then its IWAD files
// there (an expansion only beside the game's own IWAD), the one kept in PLAYWITH.TXT in
// force (else the first), and the wrapper's answer for it.
void LoadPlayChoices();

// Makes PlayWith.iwads[k] the IWAD in force, kept for the game, and learns its engine.
// Another IWAD than before drops the choices that belong to the old one: the warp, the
// savegame, the demo to play.
void ChooseIwad(size_t k);
// Makes PlayWith.engines[k] the game's engine, kept for the game, and learns the engine
// that runs now (WARPDECK_PORT still wins); a savegame chosen from the files of the one
// that ran before is dropped when another runs now.
void ChooseEngine(size_t k);

// The IWAD as the screen names it: "TNT: Evilution", "The Ultimate Doom".
std::string IwadTitle(const IwadFile& iwad);

// The levels the warp lists offer for the active game and the names they show: from the
// WADs it will play, the IWAD first and each chosen PWAD over it, else the names the game
// is known by.
#pragma once

#include <string>
#include <vector>

struct PlayedLevel {
    int episode = 0;        // 1 to 5 for a game of episodes; 0 for a numbered level
    int number = 0;         // the map in its episode, or the number the warp takes (1 to 99)
    std::string name;       // as the screen shows it (CP437); never empty
    bool fromPwad = false;  // a chosen PWAD holds the level's map or names it
};

struct PlayedLevels {
    std::vector<PlayedLevel> levels;  // in the order of the list
    int episodes = 0;                 // the episodes that can be chosen, for a game of episodes
    bool anyFromPwad = false;
};

// The active game's levels. A game of episodes offers those of its edition (Ultimate Doom
// by WARPDECK.CFG's ULTIMATE line), all of its names where its IWAD's E4M1 decides that
// (Heretic's fifth episode), only the first where the IWAD lacks E2M1 (a shareware one).
// A numbered game offers 1 to 32, or for Hexen the warp numbers of the last MAPINFO of
// the WADs played whose maps they hold. Each WAD is read once for each version of its file.
PlayedLevels LevelsPlayed();

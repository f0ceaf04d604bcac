// Whether a game that was recording a demo ended well. The engines end every recording
// through their fatal-error exit ("Demo DEMO1.lmp recorded", status 255 from the source
// ports): a recording that left a finished demo behind ended well whatever the status
// says; one cut short did not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/programs/process.h"

// A demo file's size and the time of its last change.
using DemoStamp = std::pair<int64_t, int64_t>;

// The demo the game is asked to record (the menus', else the one a parameter file in use
// names while the menus play none back) and how it stands on disk before the game: no name
// when none is recorded, no stamp while it does not exist.
struct RecordedDemo {
    std::string name;
    std::optional<DemoStamp> stamp;
};
RecordedDemo RecordedDemoStamp();

// True when the game ended well: its outcome says so, or it exited (not under DOSBox)
// leaving the demo it recorded new or changed since `before`, and finished.
bool GameEndedWell(const platform::ProgramOutcome& outcome, const RecordedDemo& before);

// True when `tail`, the last bytes of a file, ends a finished demo: with the end marker
// 0x80, or with the marker and DSDA-Doom's footer, a small WAD whose lump directory ends
// the file.
bool EndsLikeAFinishedDemo(std::string_view tail);

// Whether a game that was recording a demo ended well. The engines end every recording
// through their fatal-error exit ("Demo DEMO1.lmp recorded", status 255 from the source
// ports): a recording that left a finished demo behind ended well whatever the status
// says; one cut short did not.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/programs/process.h"

// A demo file's size and the time of its last change.
using DemoStamp = std::pair<int64_t, int64_t>;

// The demo being recorded as it stands on disk; none while it does not exist, or when no
// demo is being recorded.
std::optional<DemoStamp> RecordedDemoStamp();

// True when the game ended well: its outcome says so, or it exited (not under DOSBox)
// leaving the demo it recorded new or changed since `before`, and finished.
bool GameEndedWell(const platform::ProgramOutcome& outcome, const std::optional<DemoStamp>& before);

// True when `tail`, the last bytes of a file, ends a finished demo: with the end marker
// 0x80, or with the marker and DSDA-Doom's footer, a small WAD whose lump directory ends
// the file.
bool EndsLikeAFinishedDemo(std::string_view tail);

// The two rules that turn a typed demo name into the name the game is given. Both take
// the answer upper-cased and give nothing when it breaks the length rule or holds a
// character that DOS refuses in a file name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Recording: a final ".LMP" goes, and what is left must be a base name of 1 to 8
// characters DOS takes, without a ".", so that the demo the game writes (the name and
// ".LMP") is an 8.3 name; anything else is refused.
std::optional<std::string> RecordDemoName(std::string_view answer);

// Playback: the whole answer is measured (8 without a ".", 12 with one), then a final
// ".LMP" goes. The game looks for the result followed by ".LMP".
std::optional<std::string> PlayDemoName(std::string_view answer);

// The two rules that turn a typed demo name into the name the game is given. Both take
// the answer upper-cased and give nothing when it breaks the length rule or holds a
// character that DOS refuses in a file name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Recording: with a "." typed, the last four characters go (whatever they are), and the
// length is measured after the cut: 8 without a ".", 12 with one. An answer with a "."
// but fewer than four characters has nothing to cut and is refused.
std::optional<std::string> RecordDemoName(std::string_view answer);

// Playback: the whole answer is measured (8 without a ".", 12 with one), then a final
// ".LMP" goes. The game looks for the result followed by ".LMP".
std::optional<std::string> PlayDemoName(std::string_view answer);

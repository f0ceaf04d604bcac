// Keys and mouse reports that come while the window is too small to show the screen, held
// in order for when it is large enough again. Bounded, and no key is dropped: a report
// that only moves the pointer replaces a move held just before it, and once `kMostHeld`
// are held the terminal is read no further until they are handed on (it keeps what is
// typed meanwhile). Pure: the real terminal asks it how much it may read.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform {

class HeldInput {
  public:
    static constexpr size_t kMostHeld = 1024;

    // Holds a key or a mouse report, after those held before it.
    void Hold(const DecodedInput& event);
    bool Empty() const { return held_.empty(); }
    size_t Count() const { return held_.size(); }
    // How many bytes of input may still be read: each byte decodes to one event at most.
    size_t Room() const { return held_.size() < kMostHeld ? kMostHeld - held_.size() : 0; }
    // Everything held, in order; nothing is held afterwards.
    std::vector<DecodedInput> TakeAll();

  private:
    std::vector<DecodedInput> held_;
    // The last one held is a move, which the next move may replace.
    bool lastIsMove_ = false;
};

}  // namespace platform

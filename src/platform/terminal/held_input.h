// Keys and mouse reports that come while the window is too small to show the screen, held
// in order for when it is large enough again. Bounded, and nothing is dropped within the
// bounds: a report that only moves the pointer replaces a move held just before it; once
// `kMostHeld` are held, what comes is kept as it came, undecoded, up to `kMostHeldBytes`,
// and past that only looked at for Ctrl+C, as a full keyboard buffer takes no more keys.
// Ctrl+C is seen wherever it stands, so that it ends the run whatever is held. Pure: the
// real terminal asks it how much it may read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform {

class HeldInput {
  public:
    static constexpr size_t kMostHeld = 1024;
    static constexpr size_t kMostHeldBytes = 64 * 1024;

    // Holds a key or a mouse report, after those held before it.
    void Hold(const DecodedInput& event);
    // Holds bytes read once no more keys and reports are taken (`Full`), after everything
    // held before them, as far as they fit. True when Ctrl+C is among them, kept or not.
    bool HoldBytes(std::string_view bytes);
    bool Empty() const { return held_.empty() && bytes_.empty(); }
    size_t Count() const { return held_.size(); }
    // No more keys and reports are taken: what comes next is held as bytes.
    bool Full() const { return held_.size() >= kMostHeld || !bytes_.empty(); }
    // How many bytes may still be read to be held as keys and reports: each byte decodes to
    // one at most.
    size_t Room() const { return Full() ? 0 : kMostHeld - held_.size(); }
    // Everything held, in order: the keys and reports, then the bytes that followed them,
    // for the decoder; nothing is held afterwards.
    std::vector<DecodedInput> TakeAll();
    std::string TakeBytes();

  private:
    std::vector<DecodedInput> held_;
    std::string bytes_;
    // The last one held is a move, which the next move may replace.
    bool lastIsMove_ = false;
};

}  // namespace platform

#include "platform/terminal/held_input.h"

#include <algorithm>
#include <utility>

namespace platform {

void HeldInput::Hold(const DecodedInput& event) {
    if (event.kind != DecodedInput::Kind::Mouse) {
        held_.push_back(event);
        lastIsMove_ = false;
        return;
    }
    const bool move = event.mouse.kind == MouseReport::Kind::Move;
    // A move right after a move: only where the pointer ends up counts. A press or a
    // release keeps its own position.
    if (move && lastIsMove_) {
        held_.back() = event;
        return;
    }
    held_.push_back(event);
    lastIsMove_ = move;
}

bool HeldInput::HoldBytes(std::string_view bytes) {
    constexpr char kCtrlC = 0x03;
    bytes_.append(bytes.substr(0, kMostHeldBytes - std::min(bytes_.size(), kMostHeldBytes)));
    return bytes.find(kCtrlC) != std::string_view::npos;
}

std::string HeldInput::TakeBytes() {
    std::string taken;
    taken.swap(bytes_);
    return taken;
}

std::vector<DecodedInput> HeldInput::TakeAll() {
    std::vector<DecodedInput> taken;
    taken.swap(held_);
    lastIsMove_ = false;
    return taken;
}

}  // namespace platform

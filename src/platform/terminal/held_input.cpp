#include "platform/terminal/held_input.h"

#include <utility>

namespace platform {

namespace {

bool SameButtons(const MouseReport& a, const MouseReport& b) {
    return a.left == b.left && a.right == b.right && a.middle == b.middle;
}

// The last mouse report held, if any: the buttons the next report is compared with.
const DecodedInput* LastMouse(const std::vector<DecodedInput>& held) {
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (it->kind == DecodedInput::Kind::Mouse) return &*it;
    }
    return nullptr;
}

}  // namespace

void HeldInput::Hold(const DecodedInput& event) {
    if (event.kind != DecodedInput::Kind::Mouse) {
        held_.push_back(event);
        lastIsMove_ = false;
        return;
    }
    const DecodedInput* before = LastMouse(held_);
    const bool move = before != nullptr && SameButtons(before->mouse, event.mouse);
    // A move right after a move: only where the pointer ends up counts. A press or a
    // release keeps its own position, and so does the first report held.
    if (move && lastIsMove_) {
        held_.back() = event;
        return;
    }
    held_.push_back(event);
    lastIsMove_ = move;
}

std::vector<DecodedInput> HeldInput::TakeAll() {
    std::vector<DecodedInput> taken;
    taken.swap(held_);
    lastIsMove_ = false;
    return taken;
}

}  // namespace platform

#include "platform/terminal/held_input.h"

#include <algorithm>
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

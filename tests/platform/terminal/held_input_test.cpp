#include "platform/terminal/held_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::DecodedInput;
using platform::HeldInput;

using Kind = platform::MouseReport::Kind;
DecodedInput Mouse(int x, int y, Kind kind = Kind::Move) {
    DecodedInput event;
    event.kind = DecodedInput::Kind::Mouse;
    event.mouse = platform::MouseReport{
        kind, x, y, static_cast<uint8_t>(kind == Kind::Move ? 0 : platform::kLeftButton)};
    return event;
}

// Moves fold into the latest; presses, releases and keys keep their place and position.
TEST(HeldInput, MovesFoldAndEverythingElseKeepsItsPlace) {
    HeldInput held;
    for (int i = 0; i < 100000; ++i) held.Hold(Mouse(i % 640, 8));
    held.Hold(Mouse(16, 16, Kind::Press));
    held.Hold(Mouse(24, 16));  // drag
    held.Hold(Mouse(32, 16));
    held.Hold(DecodedInput::DosKey("x"));
    held.Hold(Mouse(40, 24));
    held.Hold(Mouse(48, 24));
    held.Hold(Mouse(56, 24, Kind::Release));
    const std::vector<DecodedInput> expected = {
        Mouse(99999 % 640, 8), Mouse(16, 16, Kind::Press),
        Mouse(32, 16),         DecodedInput::DosKey("x"),
        Mouse(48, 24),         Mouse(56, 24, Kind::Release)};
    EXPECT_EQ(held.TakeAll(), expected);
    EXPECT_TRUE(held.Empty());
}

// Keys are never dropped: once the room is used up the terminal is read no further, and
// every key held comes out in order.
TEST(HeldInput, KeysFillTheRoomAndComeOutInOrder) {
    HeldInput held;
    EXPECT_EQ(held.Room(), HeldInput::kMostHeld);
    for (size_t i = 0; i < HeldInput::kMostHeld; ++i) {
        held.Hold(DecodedInput::DosKey(std::string(1, static_cast<char>('a' + i % 26))));
    }
    EXPECT_EQ(held.Room(), 0u);
    const std::vector<DecodedInput> taken = held.TakeAll();
    ASSERT_EQ(taken.size(), HeldInput::kMostHeld);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].key, std::string(1, static_cast<char>('a' + i % 26)));
    }
    EXPECT_EQ(held.Room(), HeldInput::kMostHeld);
}

}  // namespace

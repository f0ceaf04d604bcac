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

// Keys fill the room and come out in order; once it is used up no more is taken as keys.
// The bounds are the ones the README promises: 1 024 keys, then 64 KiB as it came.
TEST(HeldInput, KeysFillTheRoomAndComeOutInOrder) {
    static_assert(HeldInput::kMostHeld == 1024 && HeldInput::kMostHeldBytes == 64 * 1024);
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

// Past the keys, what comes is kept as bytes, in order, up to their bound; Ctrl+C among
// them is seen wherever it stands, also past the bound, where nothing more is kept.
TEST(HeldInput, BytesPastTheKeysAreKeptAndCtrlCIsSeenAnywhere) {
    HeldInput held;
    for (size_t i = 0; i < HeldInput::kMostHeld; ++i) held.Hold(DecodedInput::DosKey("z"));
    ASSERT_TRUE(held.Full());
    EXPECT_FALSE(held.HoldBytes("\x1b[B\r"));
    const std::string filler(HeldInput::kMostHeldBytes - 4 - 2, 'z');
    EXPECT_FALSE(held.HoldBytes(filler));
    EXPECT_TRUE(held.HoldBytes("ab\x03"));  // the Ctrl+C does not fit
    EXPECT_TRUE(held.HoldBytes("\x03"));
    EXPECT_EQ(held.TakeAll().size(), HeldInput::kMostHeld);
    EXPECT_EQ(held.TakeBytes(), "\x1b[B\r" + filler + "ab");
    EXPECT_TRUE(held.Empty());
    EXPECT_FALSE(held.Full());
}

}  // namespace

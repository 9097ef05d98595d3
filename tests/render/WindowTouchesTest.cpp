// The window's mouse as touch 0: what the game sees frame by frame for each kind of click.

#include <gtest/gtest.h>

#include "render/WindowTouches.h"

namespace Vintrel::Render {
namespace {

using Finger = Host::RawFinger;
using State = Finger::State;

// Positions in these three helpers are framebuffer pixels, as the window reports them; the tests
// expect game pixels back.
InputEvent Down(float x, float y) {
    return {InputEventKind::PointerDown, {x, y}};
}
InputEvent Move(float x, float y) {
    return {InputEventKind::PointerMove, {x, y}};
}
InputEvent Up(float x, float y) {
    return {InputEventKind::PointerUp, {x, y}};
}

// One finger's state per poll, or none.
struct Seen {
    bool any;
    State state;
    float x, y;
};

// Takes one frame from the touches, so every call moves the sequence on and two calls in a row see
// two different frames. When no finger is reported the remaining fields are mere fillers: check
// `any` first.
Seen PollOne(WindowTouches& t) {
    const auto frame = t.Poll();
    EXPECT_LE(frame.size(), 1u);
    if (frame.empty())
        return {false, State::Down, 0, 0};
    EXPECT_EQ(frame[0].id, 0);
    return {true, frame[0].state, frame[0].position.x, frame[0].position.y};
}

class WindowTouchesTest : public ::testing::Test {
protected:
    // The game is 1080 wide, so a framebuffer of 540 x 960 gives a scale of 2 and a screen of 1080
    // x 1920.
    WindowTouchesTest() { touches.SetFramebufferSize(540, 960); }  // game pixels = 2 x these
    void Feed(std::initializer_list<InputEvent> events) {
        touches.Feed(std::span<const InputEvent>(events.begin(), events.size()));
    }
    WindowTouches touches;
};

TEST_F(WindowTouchesTest, ADragIsOneFingerInGamePixelsUntilTheButtonIsReleased) {
    EXPECT_FLOAT_EQ(touches.ScreenSize().x, 1080);
    EXPECT_FLOAT_EQ(touches.ScreenSize().y, 1920);
    EXPECT_FALSE(PollOne(touches).any);
    Feed({Down(100, 50)});
    Seen s = PollOne(touches);
    // (100, 50) in the window times 2 is (200, 100) in the game.
    EXPECT_TRUE(s.any && s.state == State::Down && s.x == 200 && s.y == 100);
    Feed({Move(110, 50), Move(130, 60)});  // only the last place counts
    s = PollOne(touches);
    EXPECT_TRUE(s.any && s.state == State::Down && s.x == 260 && s.y == 120);
    s = PollOne(touches);  // held still
    EXPECT_TRUE(s.any && s.state == State::Down && s.x == 260);
    // The release carries a place of its own, which the last frame of the finger reports: 140 x 2
    // = 280. After that single Up the finger is gone.
    Feed({Up(140, 60)});
    s = PollOne(touches);
    EXPECT_TRUE(s.any && s.state == State::Up && s.x == 280);
    EXPECT_FALSE(PollOne(touches).any);
}

TEST_F(WindowTouchesTest, AClickBetweenTwoFramesIsAPressThenARelease) {
    // Both events arrive before the game polls. The press is reported first and the release waits
    // for the next poll, since a game that looks once per frame would otherwise miss the click.
    // The release keeps its own place, 12 x 2 = 24.
    Feed({Down(10, 10), Up(12, 10)});
    Seen s = PollOne(touches);
    EXPECT_TRUE(s.any && s.state == State::Down);
    s = PollOne(touches);
    EXPECT_TRUE(s.any && s.state == State::Up && s.x == 24);
    EXPECT_FALSE(PollOne(touches).any);
}

TEST_F(WindowTouchesTest, MovesWithoutTheButtonAndHidingTheWindowAreNoTouch) {
    Feed({Move(10, 10)});
    EXPECT_FALSE(PollOne(touches).any);
    Feed({Down(10, 10)});
    // Lets the game see the press first, so that there is a finger in progress for Cancel to end.
    PollOne(touches);
    touches.Cancel();
    Seen s = PollOne(touches);
    EXPECT_TRUE(s.any && s.state == State::Canceled);
    Feed({Up(10, 10)});  // the release after the cancel belongs to no finger
    EXPECT_FALSE(PollOne(touches).any);
}

TEST_F(WindowTouchesTest, AWiderWindowKeepsTheGameWidthAndGrowsNoTaller) {
    // The width alone sets the scale: 1080 / 1920 = 0.5625, and the height follows as 1080 x
    // 0.5625 = 607.5.
    touches.SetFramebufferSize(1920, 1080);
    EXPECT_FLOAT_EQ(touches.ScreenSize().x, 1080);
    EXPECT_FLOAT_EQ(touches.ScreenSize().y, 607.5f);
    touches.SetFramebufferSize(0, 0);  // minimised: the last size stays
    EXPECT_FLOAT_EQ(touches.Scale(), 1080.0f / 1920);
}

}  // namespace
}  // namespace Vintrel::Render

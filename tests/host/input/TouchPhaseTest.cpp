/*
 * Checks how raw finger states, scripted one frame at a time, become touches with a phase, a
 * position and a movement since the frame before. The script feeds the input service, and each
 * world step consumes one frame and updates the touch list. A finger that ends is still listed for
 * that frame and is gone in the next. The last tests cover the script parser's messages and the
 * service's argument checks.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"

using namespace Vintrel::Host;

namespace {

struct InputFixture : ::testing::Test {
    World world;
    ScriptedInput script;
    // Uses world and script, so it has to be declared after them.
    InputService& input = world.AddService<InputService>(&script);

    void Frames(std::string_view text) { script.Append(text, "test"); }
    // Steps before it reads, so each call uses up one scripted frame.
    const Touch& StepTouch0() {
        world.Step(1.0f / 60);
        return input.GetTouch(0);
    }
};

TEST_F(InputFixture, PhasesFollowTheFingerFromBeganToEnded) {
    // Each line is one frame, and "-" is a frame without fingers. The third line repeats the
    // second's position, which makes the touch stationary with no movement.
    Frames("0 100 200\n0 112 195\n0 112 195\n0 up 120 195\n-");
    const Touch& began = StepTouch0();
    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_EQ(began.position, (Vector2{100, 200}));
    EXPECT_EQ(began.deltaPosition, (Vector2{}));

    const Touch moved = StepTouch0();
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition, (Vector2{12, -5}));

    const Touch resting = StepTouch0();
    EXPECT_EQ(resting.phase, TouchPhase::Stationary);
    EXPECT_EQ(resting.deltaPosition, (Vector2{}));

    const Touch ended = StepTouch0();
    EXPECT_EQ(ended.phase, TouchPhase::Ended);
    EXPECT_EQ(ended.position, (Vector2{120, 195}));

    world.Step(1.0f / 60);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, AFingerMissingFromTheFrameEndsWhereItWasAndCancelEndsWithoutMoving) {
    // In a frame a semicolon separates fingers. Finger 0 is absent from the second line without an
    // "up", so it ends at its last known place, (10, 10).
    Frames("0 10 10; 1 50 50\n1 60 50\n-\n");
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{10, 10}));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);

    // The "-" from the first text has not been played yet. These frames queue up behind it, which
    // is why one step passes before finger 2 begins.
    Frames("2 30 30\n2 cancel");
    world.Step(1.0f / 60);  // finger 1 ends
    EXPECT_EQ(StepTouch0().phase, TouchPhase::Began);
    const Touch canceled = StepTouch0();
    EXPECT_EQ(canceled.fingerId, 2);
    EXPECT_EQ(canceled.phase, TouchPhase::Canceled);
    EXPECT_EQ(canceled.position, (Vector2{30, 30}));
}

TEST_F(InputFixture, TouchZeroIsTheOldestFingerSoASecondFingerDoesNotTakeOver) {
    Frames("0 100 100\n0 100 100; 1 300 300\n0 100 100; 1 340 300\n1 360 300\n1 380 300");
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);

    world.Step(1.0f / 60);  // finger 0 is lifted: listed as ended in this frame
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // Finger 1 moves up to index 0 only now, one frame after finger 0 ended. Its movement is
    // counted from its own last position: 380 - 360 = 20.
    const Touch next = StepTouch0();
    EXPECT_EQ(next.fingerId, 1);
    EXPECT_EQ(next.phase, TouchPhase::Moved);
    EXPECT_EQ(next.deltaPosition, (Vector2{20, 0}));
}

TEST_F(InputFixture, ATapWithinOneFrameBeginsThenEndsInTheNext) {
    // The finger is first seen already lifted. Its begin is reported first and its end held back
    // for the next step, though the script has no second frame.
    script.Push({{7, RawFinger::State::Up, {5, 6}}});
    EXPECT_EQ(StepTouch0().phase, TouchPhase::Began);
    EXPECT_EQ(StepTouch0().phase, TouchPhase::Ended);
}

TEST(ScriptedInputTest, RepeatsFramesAndNamesTheLineOfABadFrame) {
    ScriptedInput s;
    s.Append("# hold\n*3 0 1 2\n-\n", "hold.txt");
    // The comment line makes no frame, "*3" makes three and "-" one, hence four.
    EXPECT_EQ(s.pendingFrames(), 4u);
    EXPECT_EQ(s.Poll().size(), 1u);

    const std::pair<const char*, const char*> bad[] = {
        {"0 1 2\n0 left 3 4", "drag.txt:2: expected"},
        {"*0 0 1 2", "drag.txt:1: repeat count"},
        {"x 1 2", "drag.txt:1: expected a finger number"},
    };
    for (auto [text, message] : bad) {
        try {
            s.Append(text, "drag.txt");
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(InputServiceTest, RefusesAnIndexOutsideTheTouchesAndABadScreenSize) {
    InputService input;
    // A new service has no touches, so even index 0 is out of range.
    EXPECT_THROW((void)input.GetTouch(0), std::out_of_range);
    EXPECT_THROW(input.SetScreenSize(0, 100), std::invalid_argument);
}

}  // namespace

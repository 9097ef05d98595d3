/*
 * Plays a level frame by frame with scripted fingers and checks where the runner ends up. Two
 * positions matter: the runner's root, which moves along z, and the steering child, whose x
 * follows the drags. A test builds the level, starts the run, places fingers and lets Frame
 * advance the world; until StartGame neither position changes. Push-backs and the return to the
 * centre are tweens, so their results show only after enough frames have passed.
 */
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/ScrollRect.h"
#include "tests/run/RunFixture.h"

using namespace Vintrel;
using Vintrel::Testing::RunFixture;

class PlayerControl : public RunFixture {
protected:
    float SteerX() { return steering->transform().position().x; }
    float RootZ() { return runner->transform().position().z; }
    // A drag of dx pixels over one frame (the finger goes down the frame before).
    void Drag(float fromX, float dx) {
        // The finger is still down at fromX + dx on return, so a following Finger call continues
        // the same drag, and a following Drag first moves the finger to its own fromX.
        Finger(fromX, 100);
        Frame();
        Finger(fromX + dx, 100);
        Frame();
    }
};

TEST_F(PlayerControl, NothingMovesBeforeTheStartPressEvenWhileDragging) {
    BuildLevel();
    Drag(500, 12);
    EXPECT_FLOAT_EQ(SteerX(), 0);
    EXPECT_FLOAT_EQ(RootZ(), 0);
}

TEST_F(PlayerControl, ATwelvePixelDragAtSixtyFramesMovesOneUnit) {
    BuildLevel();
    gameplay->StartGame();
    Drag(500, 12);
    EXPECT_NEAR(SteerX(), 1.0f, 1e-5f);
    // The runner covers 6 units a second and runs during both frames of the drag, the one that
    // only puts the finger down included.
    EXPECT_NEAR(RootZ(), 2 * 6 * kDt, 1e-5f);  // forward in both frames
    Finger(512, 100);                          // resting: no steering
    Frame();
    EXPECT_NEAR(SteerX(), 1.0f, 1e-5f);
}

TEST_F(PlayerControl, TheLaneEdgeClampsExactlyAndDraggingBackLeavesItAtOnce) {
    BuildLevel();
    gameplay->StartGame();
    Drag(100, 600);  // 50 units worth
    EXPECT_FLOAT_EQ(SteerX(), 4.0f);
    // The finger was left at 700, so this is a move of 12 pixels back, one unit. Starting from the
    // edge at 4 it gives 3: the 46 units beyond the edge were dropped, not stored up to be undone
    // first.
    Finger(700 - 12, 100);
    Frame();
    EXPECT_NEAR(SteerX(), 3.0f, 1e-5f);
    Drag(700, -2000);
    EXPECT_FLOAT_EQ(SteerX(), -4.0f);
}

// A finger that goes down on a scroll view scrolls its list; the runner does not steer with it.
TEST_F(PlayerControl, ADragThatAScrollViewTakesDoesNotSteer) {
    BuildLevel();
    gameplay->StartGame();
    Host::AddUiServices(world);
    Host::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Host::Canvas>();
    Host::GameObject& view = world.CreateObject("List", &canvas.transform());
    auto& rect = view.AddComponent<Host::RectTransform>();
    // Anchors and pivot at zero put the view in the canvas's lower left corner, 1080 wide and 300
    // high, so the drag at (500, 100) starts on it.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {1080, 300};
    view.AddComponent<Host::Image>();
    Host::GameObject& content = world.CreateObject("Content", &view.transform());
    view.AddComponent<Host::ScrollRect>().content = &content.AddComponent<Host::RectTransform>();
    // Gives the new UI objects a frame to start before a finger goes down on them.
    Frame();
    Drag(500, 12);
    EXPECT_FLOAT_EQ(SteerX(), 0);
    // An empty frame lifts the finger. Without it the next drag would continue the touch that the
    // scroll view has already taken.
    script.Push({});
    Frame();
    view.SetActive(false);
    Drag(500, 12);
    EXPECT_NEAR(SteerX(), 1.0f, 1e-5f) << "without the list the same drag steers";
}

TEST_F(PlayerControl, OnlyTheFirstTouchSteers) {
    BuildLevel();
    gameplay->StartGame();
    script.Push({{0, Host::RawFinger::State::Down, {500, 100}}});
    Frame();
    // The first finger rests, a second one drags.
    script.Push({{0, Host::RawFinger::State::Down, {500, 100}},
                 {1, Host::RawFinger::State::Down, {300, 100}}});
    Frame();
    // The second finger moves 60 pixels, which would be 5 units and reach the lane's edge if it
    // steered.
    script.Push({{0, Host::RawFinger::State::Down, {500, 100}},
                 {1, Host::RawFinger::State::Down, {360, 100}}});
    Frame();
    EXPECT_FLOAT_EQ(SteerX(), 0);
}

TEST_F(PlayerControl, WithoutControlTheRunnerKeepsRunningStraight) {
    BuildLevel();
    gameplay->StartGame();
    player->ToggleControl(false);
    Drag(500, 12);
    EXPECT_FLOAT_EQ(SteerX(), 0);
    EXPECT_GT(RootZ(), 0);
}

// Each push-back stops the runner and starts it again after a second of its own. With pushes at
// frames 0 and 30, the first restart comes at frame 60, while the second tween still has 30 frames
// to go; the second restart at frame 90 finds the runner already running.
TEST_F(PlayerControl, TwoPushBacksInFlightRestartTheRunnerWhenTheFirstEnds) {
    BuildLevel();
    gameplay->StartGame();
    Frame(30);
    const float z0 = RootZ();
    // Takes effect within the call: the runner counts as stopped before any frame has passed.
    player->PushBack();
    EXPECT_TRUE(player->IsStopped());
    Frame(30);
    player->PushBack();  // a second tween from where the first has got to
    Frame(30);           // the first routine's second is over: running again
    EXPECT_FALSE(player->IsStopped());
    Frame(30);
    EXPECT_FALSE(player->IsStopped());
    // Both tweens moved the runner back; the forward runs since then moved it on.
    EXPECT_LT(RootZ(), z0 + 60 * kDt * 6);
}

TEST_F(PlayerControl, APushBackSlidesHalfAUnitBackOverASecond) {
    BuildLevel();
    gameplay->StartGame();
    Frame(10);
    const float z0 = RootZ();
    player->PushBack();
    Frame(60);
    // The exact half unit also shows that the runner does not run forward during the slide; a
    // second of running would add 6 units.
    EXPECT_NEAR(RootZ(), z0 - 0.5f, 1e-4f);
    EXPECT_FALSE(player->IsStopped());
}

TEST_F(PlayerControl, AfterTheRunEndsNothingMovesButAPushBackTweenCompletes) {
    BuildLevel();
    gameplay->StartGame();
    Frame(5);
    const float z0 = RootZ();
    player->PushBack();
    // Ends the run before the tween has moved at all. The 70 frames that follow outlast its 60, so
    // the slide must have finished by the check.
    gameplay->FailGame();
    Frame(70);
    EXPECT_NEAR(RootZ(), z0 - 0.5f, 1e-4f);
    // In a live run these 24 pixels would steer two units.
    Drag(500, 24);
    EXPECT_FLOAT_EQ(SteerX(), 0);
}

TEST_F(PlayerControl, PushToCenterEasesTheSteeringChildBackInASecond) {
    BuildLevel();
    gameplay->StartGame();
    Drag(500, 24);
    // The drag is worth two units; without a real offset here the final check for zero would prove
    // nothing.
    ASSERT_GT(SteerX(), 1.5f);
    movement->PushToCenter();
    // Control goes after the ease has begun, and the ease must still finish.
    player->ToggleControl(false);
    // One frame more than a second holds, so that the tween reaches its very end and x is exactly
    // 0.
    Frame(61);
    EXPECT_FLOAT_EQ(steering->transform().localPosition().x, 0);
}

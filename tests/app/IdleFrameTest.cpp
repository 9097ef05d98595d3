// Steady frames allocate nothing on the heap: every list a frame walks is kept from frame to
// frame. An idle frame (a level waiting for its first tap) is always steady; what makes a
// frame of a running level steady is said in tests/render/SteadyFrames.h.
#include <gtest/gtest.h>

#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/RunObserver.h"
#include "host/input/InputService.h"
#include "tests/render/AllocationCounter.h"
#include "tests/render/SteadyFrames.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Vintrel;

constexpr float kDt = 1.0f / 60;

TEST(IdleFrame, AWaitingLevelStepsWithoutHeapAllocations) {
    Testing::TempDir data("idle");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, true});
    std::string error;
    ASSERT_TRUE(session.OpenScene("1", error)) << error;
    for (int i = 0; i < 30; ++i)  // the load, the first frames' start-up work
        session.Step(kDt);
    const std::size_t before = AllocationCount();
    for (int i = 0; i < 60; ++i)
        session.Step(kDt);
    EXPECT_EQ(AllocationCount() - before, 0u);
}

// Level 1 played by the autopilot as `simulate 1 --autopilot` plays it: the world step with
// physics, triggers and tweens, the autopilot's steering, touch tracking and the run observer.
TEST(SteadyFrame, ARunningLevelsFramesWithoutEventsAllocateNothing) {
    Testing::TempDir data("steady");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, true});
    std::string error;
    ASSERT_TRUE(session.OpenScene("1", error)) << error;
    int events = 0;
    App::RunObserver observer(session.world(), 60, [&events](const std::string&) { ++events; });
    session.Step(kDt);
    App::Autopilot autopilot(session.world());
    session.input().SetSource(&autopilot);
    for (int i = 0; i < 120; ++i) {  // the tap, the start of the run, the first lookups
        session.Step(kDt);
        observer.AfterFrame();
    }
    ASSERT_EQ(observer.state(), "running");

    const Testing::SteadyFrames run = Testing::CountSteadyFrames(
        session.world(), events, 400,
        [&] {
            session.Step(kDt);
            observer.AfterFrame();
        },
        [&] { return observer.state() == "running"; });
    session.input().SetSource(nullptr);
    // Most of a run is steering between cones; a test that saw none would prove nothing.
    EXPECT_GE(run.steady, 120) << "of " << run.frames << " frames";
    EXPECT_EQ(run.allocating, "") << run.steady << " steady frames";
}

}  // namespace

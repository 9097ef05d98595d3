// The steady frames of a running level in a window allocate nothing on the heap: the window's
// events and touches, the world step, the autopilot, the drawing and the frame's hand-over,
// as `play 1 --autopilot --events` runs them. Under a virtual X server with software OpenGL.
#include <gtest/gtest.h>

#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/RunObserver.h"
#include "host/input/InputService.h"
#include "render/FrontEnd.h"
#include "tests/render/HiddenFrontEnd.h"
#include "tests/render/SteadyFrames.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

TEST(SteadyPlay, ARunningLevelsFramesWithoutEventsAllocateNothingInAWindow) {
    Testing::TempDir data("steady-play");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false});
    FrontEnd front(session.world(),
                   Testing::HiddenFrontEndOptions(270, 480, VINTREL_SOURCE_DIR "/content"));
    std::string error;
    ASSERT_TRUE(session.OpenScene("1", error)) << error;
    int events = 0;
    App::RunObserver observer(session.world(), 60, [&events](const std::string&) { ++events; });
    auto frame = [&] {
        front.PollEvents();
        session.Step(1.0f / 60);
        observer.AfterFrame();
        front.Present();
    };
    frame();
    App::Autopilot autopilot(session.world());
    session.input().SetSource(&autopilot);
    for (int i = 0; i < 120; ++i)  // the tap, the start of the run, the first frames drawn
        frame();
    ASSERT_EQ(observer.state(), "running");

    const Testing::SteadyFrames run = Testing::CountSteadyFrames(
        session.world(), events, 300, frame, [&] { return observer.state() == "running"; });
    session.input().SetSource(nullptr);
    EXPECT_GE(run.steady, 90) << "of " << run.frames << " frames";
    EXPECT_EQ(run.allocating, "") << run.steady << " steady frames";
}

}  // namespace
}  // namespace Vintrel::Render

#include "render/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vintrel::Render {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// A clock that moves only when the frame "works" or the pacer sleeps.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::time_point> sleeps;
    FramePacer Pacer() {
        return FramePacer([this] { return now; },
                          [this](Clock::time_point t) {
                              sleeps.push_back(t);
                              if (t > now)
                                  now = t;
                          });
    }
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FramePacer, QuickFramesAreHeldToTheTargetAndLateOnesRestartTheBeat) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    const Clock::time_point start = time.now;
    for (int i = 0; i < 61; ++i) {
        time.now += milliseconds(4);  // the frame's work
        pacer.EndFrame(60);
    }
    // 60 beats of 1/60 s after the first frame's end.
    EXPECT_NEAR(Ms(time.now - start), 4 + 1000, 0.01);
    EXPECT_NEAR(pacer.AchievedFps(), 60, 0.01);
    EXPECT_EQ(time.sleeps.size(), 60u);

    // A 40 ms frame is late: no sleep, and the next beat counts from its end.
    time.now += milliseconds(40);
    pacer.EndFrame(60);
    EXPECT_EQ(time.sleeps.size(), 60u);
    const Clock::time_point lateEnd = time.now;
    time.now += milliseconds(4);
    pacer.EndFrame(60);
    ASSERT_EQ(time.sleeps.size(), 61u);
    EXPECT_NEAR(Ms(time.sleeps.back() - lateEnd), 1000.0 / 60, 0.01);
}

TEST(FramePacer, WithoutATargetFramesRunAsFastAsTheyGo) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    for (int i = 0; i < 11; ++i) {
        time.now += milliseconds(10);
        pacer.EndFrame(-1);
    }
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_NEAR(pacer.AchievedFps(), 100, 0.01);
    // A target set later (the start-up scene woke) takes hold from the next frame.
    time.now += milliseconds(1);
    pacer.EndFrame(30);
    time.now += milliseconds(1);
    pacer.EndFrame(30);
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(pacer.frames(), 13);
}

}  // namespace
}  // namespace Vintrel::Render

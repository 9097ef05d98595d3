#pragma once
// Holds a window's frames to the game's target frame rate (60 once the start-up scene has set
// it): after each frame it sleeps until the next one is due. A frame that runs late is not
// made up for by hurrying the next ones; the beat starts again from it.

#include <chrono>
#include <functional>

namespace Vintrel::Render {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    // The real clock and sleep by default; tests pass their own.
    FramePacer(Now now = {}, SleepUntil sleepUntil = {});

    // Call once per frame, after presenting it. A target of 0 or less does not wait.
    void EndFrame(int targetFps);

    // Frames ended and the real seconds they spanned, from the first EndFrame's beat on.
    long frames() const { return frames_; }
    double AchievedFps() const;

private:
    Now now_;
    SleepUntil sleepUntil_;
    Clock::time_point next_{};
    Clock::time_point first_{};
    Clock::time_point last_{};
    int beatFps_ = 0;  // the target the beat was set for
    long frames_ = 0;
};

}  // namespace Vintrel::Render

/*
 * Paces frames against a deadline that EndFrame carries from one call to the next, and derives the
 * achieved rate from the first and last times it recorded.
 */
#include "render/FramePacer.h"

#include <thread>

namespace Vintrel::Render {

FramePacer::FramePacer(Now now, SleepUntil sleepUntil)
    : now_(now ? std::move(now) : Now([] { return Clock::now(); })),
      sleepUntil_(sleepUntil ? std::move(sleepUntil) : SleepUntil([](Clock::time_point t) {
          std::this_thread::sleep_until(t);
      })) {}

void FramePacer::EndFrame(int targetFps) {
    Clock::time_point now = now_();
    if (frames_ == 0)
        first_ = now;
    ++frames_;
    if (targetFps > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / targetFps));
        if (targetFps != beatFps_ || now >= next_) {
            // The first paced frame, a new target, or a frame that ran late: beat from here.
            next_ = now + period;
        } else {
            sleepUntil_(next_);
            now = now_();
            // Stepping from the old deadline, not from the waking time, keeps oversleep from
            // adding up over frames.
            next_ += period;
        }
    }
    beatFps_ = targetFps;
    last_ = now;
}

double FramePacer::AchievedFps() const {
    const double seconds = std::chrono::duration<double>(last_ - first_).count();
    // N frames span N - 1 intervals: 61 frames over one second give 60.
    return frames_ > 1 && seconds > 0 ? static_cast<double>(frames_ - 1) / seconds : 0;
}

}  // namespace Vintrel::Render

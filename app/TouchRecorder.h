#pragma once
// Writes the touches a game is played with as a touch script (see app/TouchScript.h), so that
// `vintrel simulate SCENE --input FILE --seed N` plays the same run again. It stands between the
// input service and the real source and passes every frame through unchanged: a press, each
// move and the release of finger 0 at the frames they happen, and the app's hides and shows.
// Each line is flushed as it is written.

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "host/input/ApplicationFocus.h"
#include "host/input/InputSource.h"

namespace Vintrel::App {

class TouchRecorder final : public Host::InputSource {
public:
    // Frames count from the first Poll; times are written at `fps` frames per second. `focus`
    // (may be null) is the app's hidden state as the front end sets it before each frame.
    TouchRecorder(Host::InputSource& source, const Host::ApplicationFocus* focus, int fps,
                  std::ostream& out);

    void PollInto(std::vector<Host::RawFinger>& frame) override;
    std::optional<bool> TakeHiddenChange() override;

    std::uint64_t frames() const { return frames_; }

private:
    void Line(std::uint64_t frame, const char* action, const Host::Vector2* at);
    void Hidden(bool hidden);

    Host::InputSource& source_;
    const Host::ApplicationFocus* focus_;
    int fps_;
    std::ostream& out_;
    std::uint64_t frames_ = 0;  // frames polled so far
    bool pressed_ = false;
    Host::Vector2 at_;  // where the pressed finger is
    bool hidden_ = false;
};

}  // namespace Vintrel::App

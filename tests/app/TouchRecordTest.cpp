// The touch recorder and the frame-by-frame touch script it writes: a recorded source, read back,
// gives the game the same touches and the same hides and shows at the same frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/TouchRecorder.h"
#include "app/TouchScript.h"
#include "host/input/ApplicationFocus.h"
#include "host/input/ScriptedInput.h"
#include "host/input/TouchTracker.h"

using namespace Vintrel;
using ::testing::HasSubstr;
using Finger = Host::RawFinger;

namespace {

// What the game sees of each frame of a source: its touches and its hidden change.
struct Seen {
    std::vector<Host::Touch> touches;
    std::optional<bool> hidden;
};

std::vector<Seen> Watch(Host::InputSource& source, int frames,
                        Host::ApplicationFocus* focus = nullptr) {
    Host::TouchTracker tracker;
    std::vector<Seen> seen;
    for (int f = 0; f < frames; ++f) {
        tracker.Update(source.Poll());
        const std::optional<bool> hidden = source.TakeHiddenChange();
        if (hidden && focus)
            focus->SetHidden(*hidden);
        seen.push_back({tracker.touches(), hidden});
    }
    return seen;
}

void ExpectSame(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t f = 0; f < a.size(); ++f) {
        ASSERT_EQ(a[f].touches.size(), b[f].touches.size()) << "frame " << f;
        for (std::size_t i = 0; i < a[f].touches.size(); ++i) {
            const Host::Touch& x = a[f].touches[i];
            const Host::Touch& y = b[f].touches[i];
            EXPECT_EQ(x.phase, y.phase) << "frame " << f;
            EXPECT_EQ(x.position.x, y.position.x) << "frame " << f;
            EXPECT_EQ(x.position.y, y.position.y) << "frame " << f;
            EXPECT_EQ(x.deltaPosition.x, y.deltaPosition.x) << "frame " << f;
        }
        EXPECT_EQ(a[f].hidden, b[f].hidden) << "frame " << f;
    }
}

TEST(TouchScript, PressMoveReleaseAndCancelAreFramesOfOneTouch) {
    Host::ScriptedInput input;
    App::AppendTouchScript(input,
                           "0.05 press 10 20\n0.1 move 30 20\n0.15 release 31 22\n"
                           "0.2 press 5 5\n0.25 cancel\n0.3 tap 1 1\n",
                           "t", 20);
    std::vector<std::vector<Finger>> frames;
    while (input.pendingFrames() > 0)
        frames.push_back(input.Poll());
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_TRUE(frames[0].empty());
    const struct {
        std::size_t frame;
        Finger::State state;
        float x, y;
    } expected[] = {
        {1, Finger::State::Down, 10, 20},   {2, Finger::State::Down, 30, 20},
        {3, Finger::State::Up, 31, 22},     {4, Finger::State::Down, 5, 5},
        {5, Finger::State::Canceled, 5, 5}, {6, Finger::State::Down, 1, 1},
        {7, Finger::State::Up, 1, 1},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(frames[e.frame].size(), 1u) << e.frame;
        EXPECT_EQ(frames[e.frame][0].state, e.state) << e.frame;
        EXPECT_FLOAT_EQ(frames[e.frame][0].position.x, e.x) << e.frame;
        EXPECT_FLOAT_EQ(frames[e.frame][0].position.y, e.y) << e.frame;
    }

    const struct {
        const char* script;
        const char* message;
    } bad[] = {
        {"1 move 1 2", "t:1: move without a press before it"},
        {"1 release 1 2", "t:1: release without a press before it"},
        {"1 cancel", "t:1: cancel without a press before it"},
        {"1 press 1 2\n2 tap 3 4", "t:2: the finger pressed on line 1 is still down"},
        {"1 press 1 2\n2 press 3 4", "t:2: the finger pressed on line 1 is still down"},
        {"1 press 1 2\n1 move 3 4", "t:2: starts before the previous action has ended"},
        {"1 press 1", "t:1: press takes 2 numbers"},
        {"1 cancel 1 2", "t:1: cancel takes no numbers"},
    };
    for (const auto& b : bad) {
        Host::ScriptedInput in;
        try {
            App::AppendTouchScript(in, b.script, "t", 60);
            ADD_FAILURE() << "accepted: " << b.script;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(b.message));
        }
    }
}

// A source with what a window gives: a drag with still frames, a one-frame click, a finger that
// simply disappears, one that the system cancels, and hides and shows from the source (a
// script) and from outside it (the front end setting the focus between frames).
TEST(TouchRecorder, ItsScriptReplaysTheSameTouchesAndHides) {
    auto source = [] {
        auto in = std::make_unique<Host::ScriptedInput>();
        in->PushEmpty(3);
        in->Push({{0, Finger::State::Down, {540.25f, 300}}});
        in->Push({{0, Finger::State::Down, {540.25f, 300}}}, 4);
        in->PushSlide(0, {540.25f, 300}, {777.123456f, 310.5f}, 7);
        in->Push({{0, Finger::State::Up, {780, 311}}});
        in->PushEmpty();
        in->Push({{0, Finger::State::Down, {100, 200}}});  // a click between two frames
        in->Push({{0, Finger::State::Up, {100, 200}}});
        in->Push({{0, Finger::State::Down, {1, 2}}}, 3);
        in->PushEmpty(2);  // lifted where it was last seen
        in->Push({{0, Finger::State::Down, {9, 9}}}, 2);
        in->Push({{0, Finger::State::Canceled, {9, 9}}});
        in->PushEmpty(4);
        in->SetHiddenChange(10, true);  // during the drag
        in->SetHiddenChange(14, false);
        return in;
    };
    auto original = source();
    const int frames = static_cast<int>(original->pendingFrames()) + 5;
    const std::vector<Seen> played = Watch(*original, frames);

    auto again = source();
    Host::ApplicationFocus focus;
    std::ostringstream record;
    App::TouchRecorder recorder(*again, &focus, 60, record);
    // The front end hides the app between frames 27 and 30, as a minimised window does.
    Host::TouchTracker tracker;
    std::vector<Seen> recorded;
    for (int f = 0; f < frames; ++f) {
        if (f == 27 || f == 30)
            focus.SetHidden(f == 27);
        tracker.Update(recorder.Poll());
        const std::optional<bool> hidden = recorder.TakeHiddenChange();
        if (hidden)
            focus.SetHidden(*hidden);
        recorded.push_back({tracker.touches(), hidden});
    }
    EXPECT_EQ(recorder.frames(), static_cast<std::uint64_t>(frames));
    // Passing through changes nothing.
    ExpectSame(played, recorded);
    EXPECT_THAT(record.str(), HasSubstr("0.050000 press 540.25 300\n"));
    EXPECT_THAT(record.str(), HasSubstr(" cancel\n"));

    Host::ScriptedInput replay;
    App::AppendTouchScript(replay, record.str(), "record", 60);
    std::vector<Seen> replayed = Watch(replay, frames);
    // The front end's hide and show come back as the script's own.
    ASSERT_EQ(played[27].hidden, std::nullopt);
    std::vector<Seen> expected = played;
    expected[27].hidden = true;
    expected[30].hidden = false;
    ExpectSame(expected, replayed);
}

}  // namespace

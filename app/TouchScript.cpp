/*
 * Turns the text of a touch script into one finger state per frame. Each line is split into words,
 * its numbers are checked, and its time is rounded to a frame number. Finger actions are then
 * appended strictly in frame order behind a running cursor, while hides and shows are collected by
 * frame and laid over the result at the end. A press stays open across lines until a release or
 * cancel closes it, so the lines between depend on the position and line number it left behind.
 */
#include "app/TouchScript.h"

#include "core/TextParsing.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vintrel::App {

namespace {

// Infinities and NaN are refused here because a NaN compares false with everything and would slip
// through the range checks on times and durations further down.
bool Number(std::string_view w, double& out) {
    return Text::ParseNumber(w, out) && std::isfinite(out);
}

using Finger = Host::RawFinger;

}  // namespace

void AppendTouchScript(Host::ScriptedInput& input, std::string_view script,
                       std::string_view sourceName, int fps) {
    if (fps <= 0 || fps > kMostFramesPerSecond)
        throw std::invalid_argument("frames per second must be from 1 to " +
                                    std::to_string(kMostFramesPerSecond));
    // The actions go to a queue of their own first, so that a mistake on a later line leaves
    // `input` as it was.
    Host::ScriptedInput frames;
    long nextFree = 0;            // the first frame after the previous action
    std::map<long, bool> hidden;  // by frame: the app goes to the background, or comes back
    // Line numbers start at 1, so 0 is free to mean that no finger is down.
    int pressedLine = 0;          // the line of a press not yet released, or 0
    Host::Vector2 pressedAt;      // where that finger is now
    int lineNumber = 0;
    std::size_t start = 0;
    // With `<=`, text after the last newline still gets its pass; `start` then becomes size + 1
    // and ends the loop. An empty script makes one pass over a blank line.
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        std::string_view line = script.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> w = Text::Words(line);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& what) {
            throw std::invalid_argument(std::string(sourceName) + ":" + std::to_string(lineNumber) +
                                        ": " + what);
        };
        // The action word is left out, so v[0] is the time and v[1] the first number after the
        // action: "1.0 drag 540 600 900 600 0.5" gives six values, with the duration in v[5].
        std::vector<double> v;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (i == 1)
                continue;
            double d = 0;
            if (!Number(w[i], d))
                fail("\"" + std::string(w[i]) + "\" is not a number");
            v.push_back(d);
        }
        const std::string_view action = w.size() > 1 ? w[1] : std::string_view{};
        const bool focusAction = action == "hide" || action == "show";
        const bool fingerStep = action == "press" || action == "move" || action == "release";
        // These counts include the time, which is why the message below subtracts one; 0 marks an
        // unknown action.
        const std::size_t wanted = action == "tap"                     ? 3
                                   : action == "drag"                  ? 6
                                   : action == "hold"                  ? 4
                                   : fingerStep                        ? 3
                                   : focusAction || action == "cancel" ? 1
                                                                       : 0;
        if (wanted == 0)
            fail("expected an action: tap, drag, hold, press, move, release, cancel, hide or show");
        if (v.size() != wanted) {
            fail(std::string(action) + " takes " +
                 (wanted == 1 ? std::string("no") : std::to_string(wanted - 1)) +
                 " numbers after it");
        }
        const double duration = action == "drag" ? v[5] : action == "hold" ? v[3] : 0;
        const std::string longest = std::to_string(static_cast<int>(kLongestScriptSeconds));
        if (v[0] < 0)
            fail("the time must not be negative");
        if (v[0] > kLongestScriptSeconds)
            fail("the time must be at most " + longest + " s (a day)");
        if (duration < 0)
            fail("the duration must not be negative");
        if (v[0] + duration > kLongestScriptSeconds)
            fail("the action must end by " + longest + " s (a day)");
        // The checks above keep this at or below 86400 * 1000 = 86,400,000, which fits even a
        // 32-bit long.
        const long first = std::lround(v[0] * fps);
        if (focusAction) {
            // Handled before the overlap checks and without moving `nextFree`, so these lines may
            // fall inside a drag or out of time order. For two on the same frame, the later line
            // wins.
            hidden[first] = action == "hide";
            continue;
        }
        const bool pressing = action == "press";
        const bool needsPress = action == "move" || action == "release" || action == "cancel";
        if (needsPress && !pressedLine)
            fail(std::string(action) + " without a press before it");
        if (!needsPress && pressedLine) {
            fail("the finger pressed on line " + std::to_string(pressedLine) +
                 " is still down (one finger at a time)");
        }
        // At 60 fps a tap at 0.5 s takes frames 30 and 31, so the next action may start at frame
        // 32. Likewise a press and its release cannot share a frame.
        if (first < nextFree) {
            fail("starts before the previous action has ended (one finger at a time)");
        }
        Host::Vector2 from{};
        // A cancel carries only its time, so v[1] and v[2] do not exist for it.
        if (wanted > 1)
            from = {static_cast<float>(v[1]), static_cast<float>(v[2])};
        if (needsPress) {
            // The finger stays where it was until this frame.
            frames.Push({{0, Finger::State::Down, pressedAt}},
                        static_cast<std::uint64_t>(first - nextFree));
            if (action == "move") {
                frames.Push({{0, Finger::State::Down, from}});
                pressedAt = from;
            } else {
                const bool canceled = action == "cancel";
                frames.Push({{0, canceled ? Finger::State::Canceled : Finger::State::Up,
                              canceled ? pressedAt : from}});
                pressedLine = 0;
            }
            nextFree = first + 1;
            continue;
        }
        frames.PushEmpty(static_cast<std::uint64_t>(first - nextFree));
        frames.Push({{0, Finger::State::Down, from}});
        if (pressing) {
            pressedAt = from;
            pressedLine = lineNumber;
            nextFree = first + 1;
            continue;
        }
        Host::Vector2 to = from;
        if (action == "drag")
            to = {static_cast<float>(v[3]), static_cast<float>(v[4])};
        long steps = 0;
        if (action == "drag") {
            // At least one step, so that a duration rounding to zero frames still gets a frame
            // between press and release.
            steps = std::max(1L, std::lround(duration * fps));
            frames.PushSlide(0, from, to, static_cast<std::uint64_t>(steps));
        } else if (action == "hold") {
            steps = std::max(1L, std::lround(duration * fps));
            frames.Push({{0, Finger::State::Down, from}}, static_cast<std::uint64_t>(steps));
        }
        frames.Push({{0, Finger::State::Up, to}});
        // One frame for the press, `steps` between, one for the release: a 0.5 s drag at 1.0 s and
        // 60 fps presses at 60, slides over 61 to 90, lifts at 91 and leaves 92 free.
        nextFree = first + steps + 2;
    }
    // Pads with empty frames up to and including the last hide or show, so that its frame exists:
    // with `nextFree` 92 and a show at 300, 209 frames are added.
    if (!hidden.empty() && hidden.rbegin()->first >= nextFree)
        frames.PushEmpty(static_cast<std::uint64_t>(hidden.rbegin()->first - nextFree + 1));
    for (const auto& [frame, hide] : hidden)
        frames.SetHiddenChange(static_cast<std::uint64_t>(frame), hide);
    input.Append(std::move(frames));
}

}  // namespace Vintrel::App

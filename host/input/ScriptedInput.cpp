/*
 * Queues runs of finger frames, from calls or from script text, and hands them out one per poll.
 * Runs go in at the back and PollInto counts down the front one, so pending_ is the sum of the
 * counts still queued. Changes to and from the background are kept apart, keyed by absolute frame
 * number: polled_ is the next frame to be returned, polled_ + pending_ the next to be queued.
 */
#include "host/input/ScriptedInput.h"

#include "core/TextParsing.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace Vintrel::Host {

using Text::ParseNumber;
using Text::Split;
using Text::Words;

// A run with count 0 must not enter the queue: PollInto would take 1 from it and wrap the unsigned
// count.
void ScriptedInput::Push(std::vector<RawFinger> frame, std::uint64_t repeat) {
    if (repeat == 0)
        return;
    runs_.push_back({std::move(frame), repeat});
    pending_ += repeat;
}

void ScriptedInput::PushFrame(std::vector<RawFinger> fingers, std::optional<bool> hiddenChange) {
    // Must come before Push, which raises pending_: until then polled_ + pending_ is the number of
    // the new frame.
    if (hiddenChange)
        hiddenChanges_[polled_ + pending_] = *hiddenChange;
    Push(std::move(fingers));
}

void ScriptedInput::PushSlide(int id, Vector2 from, Vector2 to, std::uint64_t steps) {
    if (steps == 0)
        return;
    Run run;
    run.frame = {{id, RawFinger::State::Down, from}};
    run.count = steps;
    run.slide = true;
    run.from = from;
    run.to = to;
    run.steps = steps;
    runs_.push_back(std::move(run));
    pending_ += steps;
}

void ScriptedInput::SetHiddenChange(std::uint64_t frame, bool hidden) {
    if (frame < pending_)
        hiddenChanges_[polled_ + frame] = hidden;
}

void ScriptedInput::Append(ScriptedInput&& more) {
    // Taken before pending_ grows. Keys move from the other queue's numbering to this one: with
    // base 5 and more.polled_ 4, its frame 6 becomes 5 + (6 - 4) = 7.
    const std::uint64_t base = polled_ + pending_;
    for (const auto& [frame, hidden] : more.hiddenChanges_)
        hiddenChanges_[base + (frame - more.polled_)] = hidden;
    for (Run& run : more.runs_)
        runs_.push_back(std::move(run));
    pending_ += more.pending_;
    more.runs_.clear();
    more.hiddenChanges_.clear();
    more.pending_ = 0;
}

// Lines are queued as they are read, so those before a faulty line stay queued when it throws.
void ScriptedInput::Append(std::string_view script, std::string_view sourceName) {
    int lineNumber = 0;
    for (std::string_view line : Split(script, '\n')) {
        ++lineNumber;
        auto fail = [&](const std::string& what) {
            throw std::invalid_argument(std::string(sourceName) + ":" + std::to_string(lineNumber) +
                                        ": " + what);
        };
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        int repeat = 1;
        if (words[0].starts_with('*')) {
            if (!ParseNumber(words[0].substr(1), repeat) || repeat < 1)
                fail("repeat count \"" + std::string(words[0]) + "\" is not a positive integer");
            // The words are views into line, so pointer differences give offsets: in "*10 0 540
            // 300" the first 3 characters are dropped.
            line = line.substr(static_cast<std::size_t>(words[0].data() - line.data()) +
                               words[0].size());
        }
        std::vector<RawFinger> frame;
        if (const auto rest = Words(line); rest.size() == 1 && rest[0] == "-") {
            Push({}, repeat);
            continue;
        }
        for (std::string_view part : Split(line, ';')) {
            const std::vector<std::string_view> w = Words(part);
            RawFinger f;
            if (w.empty() || !ParseNumber(w[0], f.id))
                fail("expected a finger number in \"" + std::string(part) + "\"");
            // Index of X: 1 in "ID X Y", 2 after "up", so exactly 3 or 4 words pass.
            std::size_t at = 1;
            if (w.size() == 2 && w[1] == "cancel") {
                f.state = RawFinger::State::Canceled;
                frame.push_back(f);
                continue;
            }
            if (w.size() > 1 && w[1] == "up") {
                f.state = RawFinger::State::Up;
                at = 2;
            }
            if (w.size() != at + 2 || !ParseNumber(w[at], f.position.x) ||
                !ParseNumber(w[at + 1], f.position.y)) {
                fail("expected \"ID X Y\", \"ID up X Y\" or \"ID cancel\", got \"" +
                     std::string(part) + "\"");
            }
            frame.push_back(f);
        }
        Push(std::move(frame), repeat);
    }
}

void ScriptedInput::PollInto(std::vector<RawFinger>& frame) {
    hiddenChange_.reset();
    // An empty queue leaves polled_ alone, so the numbers given to frames queued later still
    // match.
    if (runs_.empty())
        return;
    if (const auto it = hiddenChanges_.find(polled_); it != hiddenChanges_.end()) {
        hiddenChange_ = it->second;
        hiddenChanges_.erase(it);
    }
    ++polled_;
    Run& run = runs_.front();
    --pending_;
    if (run.slide) {
        // With 4 steps, count runs 4, 3, 2, 1 and t is 0.25, 0.5, 0.75, 1.
        const float t =
            static_cast<float>(run.steps - run.count + 1) / static_cast<float>(run.steps);
        run.frame[0].position = {run.from.x + (run.to.x - run.from.x) * t,
                                 run.from.y + (run.to.y - run.from.y) * t};
    }
    frame.insert(frame.end(), run.frame.begin(), run.frame.end());
    if (--run.count == 0)
        runs_.pop_front();
}

}  // namespace Vintrel::Host

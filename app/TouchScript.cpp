#include "app/TouchScript.h"

#include "core/TextParsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vintrel::App {

namespace {

bool Number(std::string_view w, double& out) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

using Finger = Host::RawFinger;

}  // namespace

void AppendTouchScript(Host::ScriptedInput& input, std::string_view script,
                       std::string_view sourceName, int fps) {
    if (fps <= 0)
        throw std::invalid_argument("frames per second must be positive");
    std::vector<std::vector<Finger>> frames;  // index 0 is the first frame
    std::vector<std::optional<bool>> hidden;  // the app goes to the background / comes back
    long busyUntil = -1;                      // last frame used by the previous action
    int lineNumber = 0;
    std::size_t start = 0;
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
        const std::size_t wanted = action == "tap"    ? 3
                                   : action == "drag" ? 6
                                   : action == "hold" ? 4
                                   : focusAction      ? 1
                                                      : 0;
        if (wanted == 0)
            fail("expected an action: tap, drag, hold, hide or show");
        if (v.size() != wanted) {
            fail(std::string(action) + " takes " +
                 (wanted == 1 ? std::string("no") : std::to_string(wanted - 1)) +
                 " numbers after it");
        }
        if (v[0] < 0)
            fail("the time must not be negative");
        const long first = std::lround(v[0] * fps);
        if (focusAction) {
            if (static_cast<long>(hidden.size()) <= first)
                hidden.resize(static_cast<std::size_t>(first) + 1);
            hidden[static_cast<std::size_t>(first)] = action == "hide";
            continue;
        }
        if (first <= busyUntil) {
            fail("starts before the previous action has ended (one finger at a time)");
        }
        auto at = [&](long frame) -> std::vector<Finger>& {
            if (static_cast<long>(frames.size()) <= frame)
                frames.resize(static_cast<std::size_t>(frame) + 1);
            return frames[static_cast<std::size_t>(frame)];
        };
        const float x1 = static_cast<float>(v[1]), y1 = static_cast<float>(v[2]);
        long last = first;
        if (action == "tap") {
            at(first).push_back({0, Finger::State::Down, {x1, y1}});
            last = first + 1;
            at(last).push_back({0, Finger::State::Up, {x1, y1}});
        } else {
            const double duration = action == "drag" ? v[5] : v[3];
            if (duration < 0)
                fail("the duration must not be negative");
            const long steps = std::max(1L, std::lround(duration * fps));
            const float x2 = action == "drag" ? static_cast<float>(v[3]) : x1;
            const float y2 = action == "drag" ? static_cast<float>(v[4]) : y1;
            at(first).push_back({0, Finger::State::Down, {x1, y1}});
            for (long s = 1; s <= steps; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                at(first + s).push_back(
                    {0, Finger::State::Down, {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t}});
            }
            last = first + steps + 1;
            at(last).push_back({0, Finger::State::Up, {x2, y2}});
        }
        busyUntil = last;
    }
    frames.resize(std::max(frames.size(), hidden.size()));
    hidden.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        input.PushFrame(std::move(frames[i]), hidden[i]);
}

}  // namespace Vintrel::App

#include "host/input/ScriptedInput.h"

#include "core/TextParsing.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace Vintrel::Host {

using Text::ParseNumber;
using Text::Split;
using Text::Words;

void ScriptedInput::Push(std::vector<RawFinger> frame, int repeat) {
    for (int i = 0; i < repeat; ++i)
        frames_.push_back({frame, std::nullopt});
}

void ScriptedInput::PushFrame(std::vector<RawFinger> fingers, std::optional<bool> hiddenChange) {
    frames_.push_back({std::move(fingers), hiddenChange});
}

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

std::vector<RawFinger> ScriptedInput::Poll() {
    hiddenChange_.reset();
    if (frames_.empty())
        return {};
    Frame frame = std::move(frames_.front());
    frames_.pop_front();
    hiddenChange_ = frame.hiddenChange;
    return std::move(frame.fingers);
}

}  // namespace Vintrel::Host

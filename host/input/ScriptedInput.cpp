#include "host/input/ScriptedInput.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace Vintrel::Host {

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find(sep, start), s.size());
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

void ScriptedInput::Push(std::vector<RawFinger> frame, int repeat) {
    for (int i = 0; i < repeat; ++i)
        frames_.push_back(frame);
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
    if (frames_.empty())
        return {};
    std::vector<RawFinger> frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

}  // namespace Vintrel::Host

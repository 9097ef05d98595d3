#include "host/scenefile/Json.h"

#include <algorithm>

namespace Vintrel::Host {

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The parser counts bytes; a designer counts lines.
        const std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = "malformed JSON at line " + std::to_string(line) + ", column " +
                std::to_string(column) + ": " + what;
        return std::nullopt;
    }
}

std::string Quote(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kMax = 40;
    if (text.size() > kMax)
        text = text.substr(0, kMax - 3) + "...";
    return text;
}

std::string_view KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

}  // namespace Vintrel::Host

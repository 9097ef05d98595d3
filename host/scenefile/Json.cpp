#include "host/scenefile/Json.h"

#include "core/TextParsing.h"
#include "host/scenefile/QuickJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Vintrel::Host {

namespace {

// "line L, column C" of a byte offset: the parser counts bytes, a designer counts lines.
std::string LineAndColumn(std::string_view text, std::size_t byte) {
    const std::size_t at = std::min(byte, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The byte at which the text nests deeper than kMaxJsonDepth, if it does. Brackets inside
// strings do not count.
std::optional<std::size_t> TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// Builds the document like the library's own reader, but keeps where a mistake is instead of
// throwing: every mistake the parser can find (syntax, a number out of range) comes here.
class Builder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit Builder(Json& root) : json_sax_dom_parser(root, false) {}

    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& token, const Exception& e) {
        failed = true;
        errorByte = byte;
        // A number out of range is reported after it was read: point at its start.
        if constexpr (std::is_same_v<Exception, Json::out_of_range>)
            errorByte = byte >= token.size() ? byte - token.size() + 1 : 0;
        message = e.what();
        return false;
    }

    bool failed = false;
    std::size_t errorByte = 0;
    std::string message;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    // Most files are well formed: the quick reader takes those, the library's finds mistakes.
    if (std::optional<Json> quick = QuickParseJson(text))
        return quick;
    if (const std::optional<std::size_t> at = TooDeepAt(text)) {
        error = "malformed JSON at " + LineAndColumn(text, *at) + ": nested more than " +
                std::to_string(kMaxJsonDepth) + " lists and objects deep";
        return std::nullopt;
    }
    Json doc;
    Builder builder(doc);
    bool good = false;
    try {
        good = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        builder.failed = true;
        builder.message = e.what();
        builder.errorByte = text.size();
    }
    if (good && !builder.failed)
        return doc;
    std::string what = builder.message;
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (auto colon = what.find(": "); colon != std::string::npos)
        what = what.substr(colon + 2);
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
    else if (auto bracket = what.find("] "); bracket != std::string::npos)
        what = what.substr(bracket + 2);
    if (what.empty())
        what = "not valid JSON";
    error = "malformed JSON at " +
            LineAndColumn(text, builder.errorByte == 0 ? 0 : builder.errorByte - 1) + ": " + what;
    return std::nullopt;
}

namespace {

// Follows the parser's events for one key of the top-level object: the value of its last
// occurrence, when that is a string. Every mistake the parser finds ends the reading.
class TopLevelKey {
public:
    explicit TopLevelKey(std::string_view key) : key_(key) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool string(Json::string_t& text) {
        if (awaiting_)
            found = std::move(text);
        awaiting_ = false;
        return true;
    }
    bool start_object(std::size_t) { return Open(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Keys come only inside objects: one at depth 1 is a key of the top-level object.
    bool key(Json::string_t& name) {
        awaiting_ = depth_ == 1 && name == key_;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        failed = true;
        return false;
    }

    std::optional<std::string> found;
    bool failed = false;

private:
    // A value that is not a string where the key's value goes.
    bool Value() {
        if (awaiting_)
            found.reset();
        awaiting_ = false;
        return true;
    }
    bool Open() {
        Value();
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    std::string_view key_;
    std::size_t depth_ = 0;
    bool awaiting_ = false;
};

}  // namespace

std::optional<std::string> TopLevelString(std::string_view text, std::string_view key) {
    if (std::optional<std::string> quick; QuickTopLevelString(text, key, quick))
        return quick;
    if (TooDeepAt(text))
        return std::nullopt;
    TopLevelKey reader(key);
    bool good = false;
    try {
        good = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!good || reader.failed)
        return std::nullopt;
    return std::move(reader.found);
}

namespace {

std::optional<float> FiniteFloat(const Json& v) {
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

std::optional<Color> ColorFromJson(const Json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            auto f = FiniteFloat(v[i]);
            if (!f)
                return std::nullopt;
            c[i] = *f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    if (!v.is_string())
        return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = Text::HexDigit(s[i]), lo = Text::HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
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

std::string ContentKindOf(const Json& document) {
    if (!document.is_object())
        return "a JSON file";
    if (document.contains("template"))
        return "a template";
    if (document.contains("objects"))
        return "a scene";
    if (const auto type = document.find("type"); type != document.end() && type->is_string())
        return "a data asset of type " + Quote(*type);
    return "a JSON file";
}

}  // namespace Vintrel::Host

// Reads a canonical dump back into a Value: a small JSON parser that keeps number texts exact
// (so every integer width and float reads back bit for bit) and rejects duplicate keys.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "host/nrbf/Checks.h"
#include "host/nrbf/Dump.h"
#include "host/nrbf/RecordGraph.h"
#include "host/nrbf/Text.h"

namespace Vintrel::Host::Nrbf {
namespace {

// Json holds a vector of members and a member holds a Json by value, so one of the two has to be
// declared ahead.
struct JsonMember;

// One parsed JSON node. It owns its texts and remembers where it began, because Converter finds
// type and range errors only after the whole text has been parsed and must still name the line and
// column.
struct Json {
    enum class Kind : std::uint8_t { Null, True, False, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::size_t line = 1;
    std::size_t column = 1;
    // Numbers stay as written because a double could not hold each 64-bit integer:
    // 9007199254740993 would turn into 9007199254740992.
    std::string text;  // String: UTF-8; Number: the literal
    std::vector<Json> items;
    // Members keep the order of the text, which TypedScalar relies on when it looks for "$type" at
    // index 0.
    std::vector<JsonMember> members;
};

struct JsonMember {
    std::string first;  // the key
    Json second;
};

// A recursive descent parser over one text. `pos_` moves forward and never passes the end of the
// text; `line_` and `lineStart_` follow it so that Fail can name the current place. ParseValue
// does the recursion and leaves `pos_` just behind the value it read.
class JsonParser {
public:
    JsonParser(std::string_view text, std::string_view file) : s_(text), file_(file) {}

    Json ParseDocument() {
        Json root = ParseValue(0);
        // Dump ends its text in a line break, so white space after the value has to be accepted
        // before the end is checked.
        SkipSpace();
        if (pos_ != s_.size())
            Fail("unexpected text after the value");
        return root;
    }

    // Public because Converter reports its own errors through it, with the position stored in a
    // node.
    [[noreturn]] void FailAt(std::size_t line, std::size_t column, std::string_view problem) const {
        throw DumpError(std::string(file_) + ": line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + std::string(problem));
    }

private:
    [[noreturn]] void Fail(std::string_view problem) const { FailAt(line_, Column(), problem); }
    // Columns count bytes from 1, so a two-byte UTF-8 character moves the column by two.
    std::size_t Column() const { return pos_ - lineStart_ + 1; }

    // Line counting needs no other place, because ParseString refuses a raw line break. A '\r' is
    // plain white space, so "\r\n" counts as one line.
    void SkipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    bool Consume(std::string_view word) {
        // At the end of the text substr gives an empty view, which differs from the word, so
        // callers need no end check of their own.
        if (s_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    Json ParseValue(std::size_t depth) {
        SkipSpace();
        Json node;
        node.line = line_;
        node.column = Column();
        // Bounds the recursion, so that deep nesting ends in an error and not in an exhausted
        // stack. Arrays and boxed objects count here as well; the exact limit for dictionaries is
        // applied in Converter::Convert.
        if (depth > 2 * kMaxDepth)
            Fail("the dump nests deeper than " + std::to_string(kMaxDepth) + " levels");
        if (pos_ == s_.size())
            Fail("end of text where a value is expected");
        const char c = s_[pos_];
        if (c == '{') {
            node.kind = Json::Kind::Object;
            ++pos_;
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return node;
            }
            // The set belongs to one object, so the same key may appear again in a nested or
            // neighbouring object. It takes a copy of the key, since the key itself is moved into
            // the member below.
            std::unordered_set<std::string> keys;
            for (;;) {
                SkipSpace();
                // Remembered before ParseString moves on, so a duplicate is reported where its key
                // begins.
                const std::size_t keyLine = line_;
                const std::size_t keyColumn = Column();
                if (pos_ >= s_.size() || s_[pos_] != '"')
                    Fail("expected a string key");
                std::string key = ParseString();
                if (!keys.insert(key).second)
                    FailAt(keyLine, keyColumn, "duplicate key \"" + key + "\"");
                SkipSpace();
                if (!Consume(":"))
                    Fail("expected ':' after a key");
                Json value = ParseValue(depth + 1);
                node.members.push_back(JsonMember{std::move(key), std::move(value)});
                SkipSpace();
                // After a comma the loop insists on another key, so a trailing comma as in {"a":
                // null,} is an error.
                if (Consume(","))
                    continue;
                if (Consume("}"))
                    return node;
                Fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            node.kind = Json::Kind::Array;
            ++pos_;
            SkipSpace();
            if (Consume("]"))
                return node;
            for (;;) {
                node.items.push_back(ParseValue(depth + 1));
                SkipSpace();
                // A comma must be followed by a value: in ["a",] the next ParseValue meets ']' and
                // fails.
                if (Consume(","))
                    continue;
                if (Consume("]"))
                    return node;
                Fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            node.kind = Json::Kind::String;
            node.text = ParseString();
            return node;
        }
        // The node's kind is Null by default, so nothing has to be set. Letters stuck to the word,
        // as in "nullx", are left over and fail in the caller, which expects a comma, a closing
        // bracket or the end.
        if (Consume("null"))
            return node;
        if (Consume("true")) {
            node.kind = Json::Kind::True;
            return node;
        }
        if (Consume("false")) {
            node.kind = Json::Kind::False;
            return node;
        }
        // Collects a run of number characters without checking the grammar. "1-2" becomes one
        // Number node here and is refused later, when Integer, Floating or CheckDecimal looks at
        // the literal for the type at hand.
        if (c == '-' || (c >= '0' && c <= '9')) {
            node.kind = Json::Kind::Number;
            const std::size_t start = pos_;
            while (pos_ < s_.size() &&
                   std::string_view("+-.eE0123456789").find(s_[pos_]) != std::string_view::npos)
                ++pos_;
            node.text = std::string(s_.substr(start, pos_ - start));
            return node;
        }
        Fail(std::string("unexpected character '") + c + "'");
    }

    unsigned Hex4() {
        if (pos_ + 4 > s_.size())
            Fail("incomplete \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[pos_++];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                Fail("invalid hex digit in a \\u escape");
        }
        return value;
    }

    // Collects UTF-16 code units, so escaped surrogate pairs join up, then converts once. Text
    // that a save cannot carry (ill-formed UTF-8, a lone surrogate) is refused, not replaced.
    std::string ParseString() {
        // The place of the opening quote. Bad UTF-8 and lone surrogates are noticed only once a
        // run or the whole string has been read, so they are reported here and not at `pos_`.
        const std::size_t line = line_;
        const std::size_t column = Column();
        ++pos_;  // opening quote
        std::u16string units;
        std::string raw;  // unescaped UTF-8 run
        // Checks and converts the bytes gathered since the last escape. The check comes first, so
        // Utf8ToUtf16 is handed well-formed text.
        auto flush = [&] {
            if (!IsValidUtf8(raw))
                FailAt(line, column, "invalid UTF-8 in a string");
            units += Utf8ToUtf16(raw);
            raw.clear();
        };
        for (;;) {
            if (pos_ >= s_.size())
                Fail("end of text inside a string");
            // Going byte by byte is enough, because in UTF-8 the bytes of a multi-byte character
            // are all 0x80 or above and cannot be mistaken for a quote, a backslash or a line
            // break.
            const char c = s_[pos_++];
            if (c == '"')
                break;
            if (c == '\n')
                Fail("line break inside a string");
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (pos_ >= s_.size())
                Fail("end of text inside a string");
            const char e = s_[pos_++];
            char16_t unit = 0;
            switch (e) {
                case '"':
                    unit = u'"';
                    break;
                case '\\':
                    unit = u'\\';
                    break;
                case '/':
                    unit = u'/';
                    break;
                case 'b':
                    unit = u'\b';
                    break;
                case 'f':
                    unit = u'\f';
                    break;
                case 'n':
                    unit = u'\n';
                    break;
                case 'r':
                    unit = u'\r';
                    break;
                case 't':
                    unit = u'\t';
                    break;
                case 'u':
                    unit = static_cast<char16_t>(Hex4());
                    break;
                default:
                    Fail(std::string("invalid escape '\\") + e + "'");
            }
            // The plain text before the escape has to go in first, or the characters would change
            // places: in "ab\n" the units are a, b and then the line break.
            flush();
            units += unit;
        }
        flush();
        // Runs over the finished units, so a pair counts whether it came from two escapes or from
        // one UTF-8 character. D83D followed by DE00 passes and both are skipped; the same two in
        // reverse order fail at the first.
        for (std::size_t i = 0; i < units.size(); ++i) {
            const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
            const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
            if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
            } else if (high || low) {
                FailAt(line, column, "a lone UTF-16 surrogate in a string");
            }
        }
        return Utf16ToUtf8(units);
    }

    // Both views must stay valid while the parser is in use, `file_` also during the conversion,
    // which calls FailAt.
    std::string_view s_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    // Index of the first byte of the current line, from which Column counts.
    std::size_t lineStart_ = 0;
};

// The second pass: turns the JSON tree into a Value and decides what each object means. Convert
// walks dictionaries recursively, TypedScalar recognises boxed values, and Scalar reads them by
// type name through Integer and Floating or with checks of its own. The parser is kept by
// reference for its error reporting and must outlive the converter.
class Converter {
public:
    explicit Converter(const JsonParser& parser) : parser_(parser) {}

    // `depth` counts the dictionaries around the node: the reader takes no more than kMaxDepth
    // levels, so a dump that goes deeper is refused here rather than written unreadable.
    Value Convert(const Json& node, std::size_t depth = 0) {
        switch (node.kind) {
            case Json::Kind::Null:
                return Null{};
            case Json::Kind::String:
                return node.text;
            case Json::Kind::Array: {
                StringList list;
                for (const Json& item : node.items) {
                    // Lists hold strings and nothing else, so null, nested lists and boxed values
                    // are refused at their own position. An empty array gives an empty list.
                    if (item.kind != Json::Kind::String)
                        Fail(item, "a list element must be a string");
                    list.items.push_back(item.text);
                }
                return list;
            }
            case Json::Kind::Object: {
                // Tested before the depth, since a boxed value is no dictionary level and may sit
                // inside the deepest dictionary allowed.
                if (const Json* type = TypedScalar(node))
                    return Scalar(node, *type);
                // The root dictionary has depth 0, so the innermost of kMaxDepth nested
                // dictionaries has depth kMaxDepth - 1 and passes; one more fails.
                // Builder::PushDict draws the same line when a stream is read.
                if (depth >= kMaxDepth) {
                    Fail(node,
                         "dictionaries nest deeper than " + std::to_string(kMaxDepth) + " levels");
                }
                Dictionary dict;
                dict.entries.reserve(node.members.size());
                for (const auto& [key, value] : node.members)
                    dict.entries.push_back(Entry{key, Convert(value, depth + 1)});
                return dict;
            }
            // True, False and Number end up here. The dump always names the type of such a value,
            // and a bare 5 would not tell an Int32 from a Byte or a Double.
            default:
                Fail(node,
                     "a bare number or boolean; boxed values are written as "
                     "{\"$type\": ..., \"value\": ...}");
        }
    }

private:
    [[noreturn]] void Fail(const Json& node, std::string_view problem) const {
        parser_.FailAt(node.line, node.column, problem);
    }

    // The "$type" member when the object is a boxed value rather than a dictionary.
    static const Json* TypedScalar(const Json& node) {
        // "$type" has to come first and hold a string, with at most a "value" beside it. An object
        // of another shape, such as {"$type": "a", "b": null}, is read as a dictionary.
        if (node.members.empty() || node.members.size() > 2 || node.members[0].first != "$type" ||
            node.members[0].second.kind != Json::Kind::String) {
            return nullptr;
        }
        if (node.members.size() == 2) {
            const Json& v = node.members[1].second;
            // A boxed value prints as a number, a string or a boolean, so an object, a list or
            // null under "value" makes this an ordinary dictionary.
            if (node.members[1].first != "value" || v.kind == Json::Kind::Object ||
                v.kind == Json::Kind::Array || v.kind == Json::Kind::Null) {
                return nullptr;
            }
        }
        return &node.members[0].second;
    }

    template <typename T>
    T Integer(const Json& v, std::string_view type) const {
        T out{};
        const char* end = v.text.data() + v.text.size();
        // from_chars works to the width of T and reports overflow: 300 fails for a Byte, and -1
        // fails for each unsigned type. It stops at the first character that fits no integer, so
        // for "1.0" `ptr` falls short of `end` and the text is refused.
        const auto [ptr, ec] = std::from_chars(v.text.data(), end, out);
        // The kind is part of the test because a string "12" would pass the other two. `out` is
        // used only when all three hold.
        if (v.kind != Json::Kind::Number || ec != std::errc() || ptr != end)
            Fail(v, "value '" + v.text + "' is not a " + std::string(type));
        return out;
    }

    template <typename T>
    T Floating(const Json& v, std::string_view type) const {
        // Mirrors FloatText in the dump, which quotes these three texts. Another string falls
        // through to the kind check and is refused.
        if (v.kind == Json::Kind::String) {
            if (v.text == "NaN")
                return std::numeric_limits<T>::quiet_NaN();
            if (v.text == "Infinity")
                return std::numeric_limits<T>::infinity();
            if (v.text == "-Infinity")
                return -std::numeric_limits<T>::infinity();
        }
        if (v.kind != Json::Kind::Number)
            Fail(v, "value is not a " + std::string(type));
        char* end = nullptr;
        T out{};
        // A float is parsed by strtof directly. Going through double would round twice and could
        // end on a neighbouring float.
        if constexpr (std::is_same_v<T, float>)
            out = std::strtof(v.text.c_str(), &end);
        else
            out = std::strtod(v.text.c_str(), &end);
        // The whole literal must be used up; for "1-2" strtod stops after the 1.
        if (end != v.text.c_str() + v.text.size())
            Fail(v, "value '" + v.text + "' is not a " + std::string(type));
        return out;
    }

    Value Scalar(const Json& node, const Json& typeNode) const {
        const std::string& type = typeNode.text;
        // A lone "$type" is what Dump writes for DateTime and TimeSpan, so these two get a message
        // that says what to add.
        if (node.members.size() < 2) {
            if (type == "System.DateTime" || type == "System.TimeSpan") {
                Fail(node, type + " has no value in the dump; write it with \"value\": TICKS");
            }
            Fail(node, "boxed " + type + " without a \"value\"");
        }
        const Json& v = node.members[1].second;
        if (type == "System.Boolean") {
            if (v.kind != Json::Kind::True && v.kind != Json::Kind::False)
                Fail(v, "value is not a System.Boolean");
            // Yields a bool, so the Value holds a boolean and not a number.
            return v.kind == Json::Kind::True;
        }
        if (type == "System.Byte")
            return Integer<std::uint8_t>(v, type);
        if (type == "System.SByte")
            return Integer<std::int8_t>(v, type);
        if (type == "System.Int16")
            return Integer<std::int16_t>(v, type);
        if (type == "System.Int32")
            return Integer<std::int32_t>(v, type);
        if (type == "System.Int64")
            return Integer<std::int64_t>(v, type);
        if (type == "System.UInt16")
            return Integer<std::uint16_t>(v, type);
        if (type == "System.UInt32")
            return Integer<std::uint32_t>(v, type);
        if (type == "System.UInt64")
            return Integer<std::uint64_t>(v, type);
        if (type == "System.Single")
            return Floating<float>(v, type);
        if (type == "System.Double")
            return Floating<double>(v, type);
        if (type == "System.DateTime") {
            // The raw number is what gets stored. The error message shows the ticks that
            // DateTimeTicks takes from it.
            const auto raw = Integer<std::int64_t>(v, type);
            if (!Checks::IsDateTimeInRange(raw)) {
                Fail(v, "DateTime ticks " + std::to_string(Checks::DateTimeTicks(raw)) +
                            " are past the end of the year 9999");
            }
            return DateTime{raw};
        }
        if (type == "System.TimeSpan")
            return TimeSpan{Integer<std::int64_t>(v, type)};
        if (type == "System.Char") {
            const std::u16string unit = Utf8ToUtf16(v.text);
            // One UTF-16 unit is required: an empty string has none, and a character beyond U+FFFF
            // takes two. The kind matters too, because the number 5 also has a text of one unit.
            if (v.kind != Json::Kind::String || unit.size() != 1)
                Fail(v, "value is not a single System.Char");
            return Char{unit[0]};
        }
        if (type == "System.Decimal") {
            // CheckDecimal sees the text of number nodes only; a quoted "1.5" counts as not a
            // number.
            const Checks::DecimalText check = v.kind == Json::Kind::Number
                                                  ? Checks::CheckDecimal(v.text)
                                                  : Checks::DecimalText::NotANumber;
            if (check == Checks::DecimalText::NotANumber)
                Fail(v, "value '" + v.text + "' is not a System.Decimal");
            if (check == Checks::DecimalText::OutOfRange)
                Fail(v, "value " + v.text + " is out of the range of System.Decimal");
            // Keeps the literal as text, so 1.50 does not lose its last zero.
            return Decimal{v.text};
        }
        // Reported at the type name and not at the value, since the name is what has to change.
        Fail(typeNode, "unknown boxed type \"" + type + "\"");
    }

    const JsonParser& parser_;
};

}  // namespace

Value ParseDump(std::string_view text, std::string_view file) {
    JsonParser parser(text, file);
    // The whole text is parsed before anything is converted, so a syntax error near the end is
    // reported ahead of a wrong type near the start. `parser` stays alive for the conversion
    // because Converter reports through it.
    const Json root = parser.ParseDocument();
    return Converter(parser).Convert(root);
}

}  // namespace Vintrel::Host::Nrbf

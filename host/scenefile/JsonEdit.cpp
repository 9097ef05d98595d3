/*
 * Edits one value of a JSON text by byte offsets instead of parsing and writing the whole document
 * again. SetJsonValue first has ParseJson accept the text, then lets a Scanner walk it once and
 * record a Span for every value, keyed by JSON pointer. The edit is then a single replace or
 * insert on a copy of the text. The offsets count bytes of the unedited text, so they hold for one
 * edit only; a second edit needs a new scan.
 */
#include "host/scenefile/JsonEdit.h"

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Vintrel::Host {
namespace {

// Where every value of a document stands in its text: [begin, end), and for objects whether
// they have keys. Keyed by the value's JSON pointer.
struct Span {
    std::size_t begin = 0, end = 0;
    bool isObject = false, empty = true;
    std::size_t lastMemberEnd = 0;  // objects: just after the last value, or after the '{'
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Moves the spans out at the end, so a Scanner serves for one call. The offsets refer to the
    // text passed to the constructor, which is held as a view and must outlive the scan.
    std::unordered_map<std::string, Span> Scan() {
        SkipSpace();
        Value("");
        SkipSpace();
        if (at_ != text_.size())
            Fail("text after the document");
        return std::move(spans_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("not JSON at byte " + std::to_string(at_) + ": " + what);
    }
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    char Peek() const {
        if (at_ >= text_.size())
            Fail("unexpected end");
        return text_[at_];
    }
    void Expect(char c) {
        if (Peek() != c)
            Fail(std::string("expected '") + c + "'");
        ++at_;
    }
    // The raw string token, quotes included; its decoded form comes from the JSON library.
    std::string String() {
        const std::size_t begin = at_;
        Expect('"');
        while (Peek() != '"') {
            // Steps over the backslash as well as the character after it, so an escaped quote does
            // not end the token: "a\"b" is read to its last quote.
            if (text_[at_] == '\\')
                ++at_;
            ++at_;
        }
        ++at_;
        return Json::parse(text_.substr(begin, at_ - begin)).get<std::string>();
    }
    void Value(const std::string& pointer) {
        Span span;
        span.begin = at_;
        const char c = Peek();
        if (c == '{') {
            span.isObject = true;
            ++at_;
            // Already set here for an object without members: in "{ }" starting at byte 0 it is 1,
            // so a first member goes right after the brace.
            span.lastMemberEnd = at_;
            SkipSpace();
            if (Peek() == '}') {
                ++at_;
            } else {
                span.empty = false;
                for (;;) {
                    SkipSpace();
                    const std::string key = String();
                    SkipSpace();
                    Expect(':');
                    SkipSpace();
                    // Recursion carries the full pointer down, so a member b of a member a is
                    // stored as "/a/b" and the document itself as "".
                    Value(pointer + "/" + Escape(key));
                    span.lastMemberEnd = at_;
                    SkipSpace();
                    if (Peek() == ',') {
                        ++at_;
                        continue;
                    }
                    Expect('}');
                    break;
                }
            }
        } else if (c == '[') {
            ++at_;
            SkipSpace();
            if (Peek() == ']') {
                ++at_;
            } else {
                for (std::size_t i = 0;; ++i) {
                    SkipSpace();
                    Value(pointer + "/" + std::to_string(i));
                    SkipSpace();
                    if (Peek() == ',') {
                        ++at_;
                        continue;
                    }
                    Expect(']');
                    break;
                }
            }
        } else if (c == '"') {
            String();
        } else {
            // Numbers, true, false and null are taken as any run of bytes up to a delimiter,
            // without checking their form. That is enough because SetJsonValue parses the text
            // before it scans.
            while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' &&
                   text_[at_] != ']' && text_[at_] != ' ' && text_[at_] != '\n' &&
                   text_[at_] != '\r' && text_[at_] != '\t')
                ++at_;
            if (at_ == span.begin)
                Fail("expected a value");
        }
        span.end = at_;
        spans_[pointer] = span;
    }
    // Must match what json_pointer::to_string() writes, since the spans are looked up by that
    // string: the key "a/b" becomes "a~1b". Going character by character keeps the "~" of a new
    // "~1" from being escaped again.
    static std::string Escape(const std::string& key) {
        std::string out;
        for (char ch : key) {
            if (ch == '~')
                out += "~0";
            else if (ch == '/')
                out += "~1";
            else
                out += ch;
        }
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::unordered_map<std::string, Span> spans_;
};

}  // namespace

std::string SetJsonValue(std::string_view text, const Json::json_pointer& at, const Json& value) {
    std::string error;
    if (!ParseJson(text, error))
        throw std::invalid_argument(error);
    const auto spans = Scanner(text).Scan();
    std::string out(text);
    if (auto it = spans.find(at.to_string()); it != spans.end()) {
        out.replace(it->second.begin, it->second.end - it->second.begin, value.dump());
        return out;
    }
    // Climb to the nearest value that exists, building what is missing below it.
    Json::json_pointer parent = at;
    Json missing = value;
    std::string key;
    // With "/a/b/c" set to 5 and only "/a" present, the first round wraps the value as {"c":5} and
    // the second finds "/a" and inserts "b" with that object. The root is always among the spans,
    // so the climb ends there at the latest.
    for (;;) {
        if (parent.empty())
            throw std::invalid_argument("no value at '" + at.to_string() + "'");
        key = parent.back();
        parent.pop_back();
        const auto found = spans.find(parent.to_string());
        if (found != spans.end()) {
            if (!found->second.isObject)
                throw std::invalid_argument("'" + parent.to_string() + "' is not an object, so '" +
                                            at.to_string() + "' cannot be added");
            // dump() quotes and escapes the plain key again, as back() gives it without pointer
            // escapes.
            const std::string entry = Json(key).dump() + ": " + missing.dump();
            // In {"a": 1} the last member ends at byte 7, so adding b gives {"a": 1, "b": 2};
            // whitespace before the closing brace stays behind the new entry.
            out.insert(found->second.lastMemberEnd, found->second.empty ? entry : ", " + entry);
            return out;
        }
        Json wrapped = Json::object();
        wrapped[key] = std::move(missing);
        missing = std::move(wrapped);
    }
}

}  // namespace Vintrel::Host

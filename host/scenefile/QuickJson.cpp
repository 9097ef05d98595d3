#include "host/scenefile/QuickJson.h"

#include "core/TextParsing.h"
#include "core/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Vintrel::Host {

namespace {

// One pass over the text. With kBuild it builds the document as the library's DOM reader does;
// without, it only checks the text and notes the top-level string under one key. Every
// function returns false where the library would report a mistake (or might: then the library
// decides).
template <bool kBuild>
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Only what TopLevelString asks for, when not building.
    void Watch(std::string_view key, std::optional<std::string>& found) {
        key_ = key;
        found_ = &found;
    }

    bool Document(Json* out) {
        // A byte order mark is skipped by the library; a broken one is a mistake it words.
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF)
            return false;
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool Value(Json* out, std::size_t depth) {
        if (p_ == end_)
            return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"':
                if constexpr (kBuild) {
                    *out = Json(Json::value_t::string);
                    return String(&out->template get_ref<Json::string_t&>());
                } else {
                    return String(nullptr);
                }
            case 't':
                return Word("true", out, Json(true));
            case 'f':
                return Word("false", out, Json(false));
            case 'n':
                return Word("null", out, Json(nullptr));
            default:
                return Number(out);
        }
    }

    bool Word(std::string_view word, Json* out, Json value) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word) {
            return false;
        }
        p_ += word.size();
        if constexpr (kBuild)
            *out = std::move(value);
        return true;
    }

    bool Object(Json* out, std::size_t depth) {
        if (depth > kMaxJsonDepth)
            return false;
        ++p_;
        if constexpr (kBuild)
            *out = Json(Json::value_t::object);
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        // Members are gathered first, so that the object is made once at its size and its
        // keys are moved in rather than copied on every growth.
        std::vector<std::pair<std::string, Json>>* members = nullptr;
        if constexpr (kBuild) {
            members = &ScratchAt(depth).members;
            members->clear();
        }
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"')
                return false;
            key.clear();
            const bool watched = !kBuild && found_ && depth == 1;
            if (!String(kBuild || watched ? &key : nullptr))
                return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            SkipSpace();
            if constexpr (kBuild) {
                // As the library's reader: a repeated key keeps its first place and its last
                // value.
                Json* slot = nullptr;
                for (auto& [k, v] : *members) {
                    if (k == key) {
                        slot = &v;
                        break;
                    }
                }
                if (!slot)
                    slot = &members->emplace_back(std::move(key), Json()).second;
                if (!Value(slot, depth))
                    return false;
            } else if (watched && key == key_) {
                if (p_ != end_ && *p_ == '"') {
                    std::string text;
                    if (!String(&text))
                        return false;
                    *found_ = std::move(text);
                } else {
                    found_->reset();
                    if (!Value(nullptr, depth))
                        return false;
                }
            } else if (!Value(nullptr, depth)) {
                return false;
            }
            SkipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == '}') {
                ++p_;
                if constexpr (kBuild) {
                    auto& object = out->template get_ref<Json::object_t&>();
                    object.reserve(members->size());
                    for (auto& [k, v] : *members)
                        object.emplace_back(std::move(k), std::move(v));
                    members->clear();
                }
                return true;
            }
            if (*p_ != ',')
                return false;
            ++p_;
            SkipSpace();
        }
    }

    bool Array(Json* out, std::size_t depth) {
        if (depth > kMaxJsonDepth)
            return false;
        ++p_;
        if constexpr (kBuild)
            *out = Json(Json::value_t::array);
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        // Gathered first, as an object's members are: the array is made once at its size.
        std::vector<Json>* items = nullptr;
        if constexpr (kBuild) {
            items = &ScratchAt(depth).items;
            items->clear();
        }
        for (;;) {
            if constexpr (kBuild) {
                if (!Value(&items->emplace_back(), depth))
                    return false;
            } else if (!Value(nullptr, depth)) {
                return false;
            }
            SkipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == ']') {
                ++p_;
                if constexpr (kBuild) {
                    auto& array = out->template get_ref<Json::array_t&>();
                    array.reserve(items->size());
                    for (Json& item : *items)
                        array.push_back(std::move(item));
                    items->clear();
                }
                return true;
            }
            if (*p_ != ',')
                return false;
            ++p_;
            SkipSpace();
        }
    }

    // What an object or array being read at one depth gathers; kept for the next one there.
    struct Scratch {
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };
    Scratch& ScratchAt(std::size_t depth) {
        // A deque keeps the scratch of outer depths in place while deeper ones are added.
        while (scratch_.size() <= depth)
            scratch_.emplace_back();
        return scratch_[depth];
    }

    // From the opening quote to past the closing one; the text unescaped into `out` if given.
    bool String(std::string* out) {
        ++p_;
        const char* run = p_;
        for (;;) {
            if (p_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                if (out)
                    out->append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (out)
                    out->append(run, p_);
                ++p_;
                if (!Escape(out))
                    return false;
                run = p_;
            } else if (c < 0x80) {
                ++p_;
            } else if (!Utf8()) {
                return false;
            }
        }
    }

    bool Escape(std::string* out) {
        if (p_ == end_)
            return false;
        char plain;
        switch (*p_++) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                return Unicode(out);
            default:
                return false;
        }
        if (out)
            out->push_back(plain);
        return true;
    }

    // Four hex digits, or -1.
    int Hex4() {
        if (end_ - p_ < 4)
            return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = Text::HexDigit(p_[i]);
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        p_ += 4;
        return value;
    }

    // After "\u": a code point, a surrogate pair written as two escapes, never half of one.
    bool Unicode(std::string* out) {
        const int first = Hex4();
        if (first < 0)
            return false;
        auto cp = static_cast<std::uint32_t>(first);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                return false;
            p_ += 2;
            const int second = Hex4();
            if (second < 0xDC00 || second > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(second) - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (out)
            Text::AppendUtf8(*out, static_cast<char32_t>(cp));  // never a surrogate here
        return true;
    }

    // At a byte from 0x80: one well-formed UTF-8 sequence (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    bool Utf8() {
        const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto follows = [&](std::ptrdiff_t i, unsigned lo, unsigned hi) {
            return end_ - p_ > i && at(i) >= lo && at(i) <= hi;
        };
        const unsigned c = at(0);
        std::ptrdiff_t length = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = follows(1, 0x80, 0xBF) ? 2 : 0;
        } else if (c == 0xE0) {
            length = follows(1, 0xA0, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            length = follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
        } else if (c == 0xED) {
            length = follows(1, 0x80, 0x9F) && follows(2, 0x80, 0xBF) ? 3 : 0;
        } else if (c == 0xF0) {
            length =
                follows(1, 0x90, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        } else if (c >= 0xF1 && c <= 0xF3) {
            length =
                follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        } else if (c == 0xF4) {
            length =
                follows(1, 0x80, 0x8F) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        }
        p_ += length;
        return length != 0;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // A number as the library types it: a whole number without a sign that fits 64 bits is
    // unsigned, a negative one that fits is signed, anything else a double (which must be
    // finite).
    bool Number(Json* out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative)
            ++p_;
        if (p_ == end_ || !IsDigit(*p_))
            return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                return false;
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                return false;
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
            whole = false;
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = negative ? start + 1 : start; d != p_ && fits; ++d) {
                fits =
                    !__builtin_mul_overflow(magnitude, 10u, &magnitude) &&
                    !__builtin_add_overflow(magnitude, static_cast<unsigned>(*d - '0'), &magnitude);
            }
            constexpr std::uint64_t kMostNegative =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
            if (fits && (!negative || magnitude <= kMostNegative)) {
                if constexpr (kBuild) {
                    if (!negative)
                        *out = Json(magnitude);
                    else if (magnitude == kMostNegative)
                        *out = Json(std::numeric_limits<std::int64_t>::min());
                    else
                        *out = Json(-static_cast<std::int64_t>(magnitude));
                }
                return true;
            }
        }
        // The C library's conversion, as the library's reader makes it; a number that overflows
        // (its "number overflow") or underflows, or that the locale reads otherwise, is left to
        // the library.
        const std::string token(start, p_);
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(token.c_str(), &end);
        if (errno != 0 || end != token.c_str() + token.size())
            return false;
        if constexpr (kBuild)
            *out = Json(value);
        return true;
    }

    const char* p_;
    const char* end_;
    std::string_view key_;
    std::optional<std::string>* found_ = nullptr;
    std::deque<Scratch> scratch_;
};

}  // namespace

std::optional<Json> QuickParseJson(std::string_view text) {
    Json doc;
    if (!Reader<true>(text).Document(&doc))
        return std::nullopt;
    return doc;
}

bool QuickTopLevelString(std::string_view text, std::string_view key,
                         std::optional<std::string>& found) {
    found.reset();
    Reader<false> reader(text);
    reader.Watch(key, found);
    if (reader.Document(nullptr))
        return true;
    found.reset();
    return false;
}

}  // namespace Vintrel::Host

#pragma once
// The one UTF-8 decoder. An ill-formed sequence is read as its maximal subpart (the longest
// start of a well-formed sequence, or one byte), which Unicode recommends and .NET's decoder
// does: display text shows one U+FFFD for each, and the save-file codec refuses them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Vintrel::Text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
    char32_t codePoint;  // U+FFFD when not valid
    bool valid;          // false for an overlong form, a surrogate, a value past U+10FFFF, a
                         // stray continuation byte or a sequence cut short
};

// Decodes the sequence that starts at text[pos] (pos < text.size()) and moves pos past it, or
// past the maximal subpart of an ill-formed one.
inline Utf8Char NextUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(pos++);
    if (lead < 0x80)
        return {lead, true};
    int extra = 0;
    char32_t cp = 0;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return {kReplacementCharacter, false};
    }
    for (int k = 0; k < extra; ++k) {
        if (pos >= text.size())
            return {kReplacementCharacter, false};
        const std::uint8_t b = byte(pos);
        if (b < lo || b > hi)
            return {kReplacementCharacter, false};  // resume at the byte that broke it
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return {cp, true};
}

// The character at text[pos] for display, U+FFFD for an ill-formed sequence; moves pos past it.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    return NextUtf8(text, pos).codePoint;
}

// True when every sequence is well-formed, so that the text reads back unchanged.
inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {  // ASCII, eight bytes at a time
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!NextUtf8(text, i).valid)
            return false;
    }
    return true;
}

// Appends the code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
inline void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace Vintrel::Text

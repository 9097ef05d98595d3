#include "host/nrbf/Text.h"

#include <cstdint>
#include <cstring>

namespace Vintrel::Host::Nrbf {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing `i`; returns -1 for an ill-formed subpart (after
// consuming its maximal prefix).
long DecodeOne(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    long cp = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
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
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return -1;
        const std::uint8_t b = byte(i);
        if (b < lo || b > hi)
            return -1;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

void AppendUnit(std::string& out, char16_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case u'"':
            out += "\\\"";
            return;
        case u'\\':
            out += "\\\\";
            return;
        case u'\b':
            out += "\\b";
            return;
        case u'\f':
            out += "\\f";
            return;
        case u'\n':
            out += "\\n";
            return;
        case u'\r':
            out += "\\r";
            return;
        case u'\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (c < 0x20 || c >= 0x7F) {
        out += "\\u";
        out += kHex[(c >> 12) & 0xF];
        out += kHex[(c >> 8) & 0xF];
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long cp = DecodeOne(utf8, i);
        if (cp < 0) {
            out += kReplacement;
        } else if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        std::uint32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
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
    return out;
}

bool IsValidUtf8(std::string_view utf8) {
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= utf8.size(); i += 8) {  // ASCII, eight bytes at a time
        std::memcpy(&word, utf8.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        if (DecodeOne(utf8, i) < 0)
            return false;
    }
    return true;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    // UTF-8 byte order equals code point order; it differs from UTF-16 order only where a
    // supplementary character meets one in U+E000..U+FFFF, so compare UTF-16 only then.
    bool ascii = true;
    for (const char c : a)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (const char c : b)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return a.compare(b);
    return Utf8ToUtf16(a).compare(Utf8ToUtf16(b));
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        for (const char c : utf8)
            AppendUnit(out, static_cast<char16_t>(c));
    } else {
        for (const char16_t c : Utf8ToUtf16(utf8))
            AppendUnit(out, c);
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::u16string_view utf16) {
    out += '"';
    for (const char16_t c : utf16)
        AppendUnit(out, c);
    out += '"';
}

}  // namespace Vintrel::Host::Nrbf

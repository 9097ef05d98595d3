/*
 * Converts text between UTF-8 and UTF-16, and builds on that to compare strings and to escape them
 * for JSON. Comparing and escaping scan UTF-8 input first: pure ASCII is handled as bytes,
 * anything else is converted so that the work is done on UTF-16 code units. The functions share no
 * state.
 */
#include "host/nrbf/Text.h"

#include <cstdint>

#include "core/Utf8.h"

namespace Vintrel::Host::Nrbf {
namespace {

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
    // NextUtf8 moves i forward itself, hence no increment here.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = Text::NextUtf8(utf8, i).codePoint;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the high bits 0x3D give 0xD83D, the low
            // ten bits 0x200 give 0xDE00.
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
        // The length test must precede the read of i + 1; a high surrogate in last place then
        // stays unpaired.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        Text::AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    // UTF-8 byte order equals code point order; it differs from UTF-16 order only where a
    // supplementary character meets one in U+E000..U+FFFF, so compare UTF-16 only then.
    bool ascii = true;
    for (const char c : a)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (const char c : b)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // For ASCII, bytes and code units are the same numbers. Otherwise U+FFFD against U+10000 shows
    // the difference: 0xEF sorts below 0xF0 in UTF-8, but 0xFFFD sorts above 0xD800 in UTF-16.
    if (ascii)
        return a.compare(b);
    return Utf8ToUtf16(a).compare(Utf8ToUtf16(b));
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Skips the temporary UTF-16 string; the output is the same on both paths.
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

#include "render/Utf8.h"

namespace Vintrel::Render {

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;  // a stray continuation byte or an invalid lead
        return kReplacementCharacter;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (pos + k >= text.size() || (byte(pos + k) & 0xC0) != 0x80) {
            pos += k;  // resynchronise at the byte that broke the sequence
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (byte(pos + k) & 0x3F);
    }
    pos += length;
    // Overlong forms, UTF-16 surrogates and values past Unicode are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacementCharacter;
    }
    return cp;
}

}  // namespace Vintrel::Render

/*
 * Turns text with inline style tags into plain text plus one style for the whole string.
 * StripRichText scans left to right, copies ordinary characters to the output and hands a colour
 * tag's value to ParseTagColor. Nothing tracks nesting: a closing tag is removed without ending
 * its style, and italic and size tags are removed without being recorded.
 */
#include "render/RichText.h"

#include "core/TextParsing.h"

#include <array>
#include <utility>

namespace Vintrel::Render {

std::optional<Color> ParseTagColor(std::string_view v) {
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    static constexpr std::array<std::pair<std::string_view, Color>, 8> kNames{{
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
    }};
    for (const auto& [name, c] : kNames) {
        if (v == name)
            return c;
    }
    if (v.empty() || v[0] != '#')
        return std::nullopt;
    v.remove_prefix(1);
    // Alpha starts at 1, so the three and six digit forms come out opaque.
    std::array<float, 4> ch{1, 1, 1, 1};
    if (v.size() == 3) {
        for (std::size_t i = 0; i < 3; ++i) {
            const int d = Text::HexDigit(v[i]);
            if (d < 0)
                return std::nullopt;
            // Multiplying by 17 repeats the digit, as the short form means: 8 becomes 136, the
            // same as hex 88, and f becomes 255.
            ch[i] = static_cast<float>(d * 17) / 255.0f;
        }
    } else if (v.size() == 6 || v.size() == 8) {
        for (std::size_t i = 0; i < v.size() / 2; ++i) {
            const int hi = Text::HexDigit(v[2 * i]), lo = Text::HexDigit(v[2 * i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        return std::nullopt;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

RichTextStyle StripRichText(std::string_view text, std::string& out) {
    RichTextStyle style;
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out.push_back(text[i++]);
            continue;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        const bool closing = tag.starts_with('/');
        if (closing)
            tag.remove_prefix(1);
        const std::string_view name = tag.substr(0, tag.find('='));
        const bool known = name == "b" || name == "i" || name == "size" || name == "color";
        // Copying just the '<' and scanning on from the next character lets a real tag inside the
        // brackets still be found: "<<b>" yields "<" and sets bold.
        if (!known) {
            out.push_back(text[i++]);
            continue;
        }
        if (!closing && name == "b")
            style.bold = true;
        // A colour that does not parse leaves style.color empty, so a later colour tag can still
        // supply it.
        if (!closing && name == "color" && !style.color && tag.size() > name.size())
            style.color = ParseTagColor(tag.substr(name.size() + 1));
        i = close + 1;
    }
    return style;
}

}  // namespace Vintrel::Render

#include "render/Font.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "core/Utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Vintrel::Render {
namespace {

constexpr float kBakeSize = 80;  // large enough that interface text scales down crisply
// Keeps mipmapped glyphs from bleeding into each other, and leaves room round each glyph for
// the renderer's outline (up to five texels beyond the glyph's box, sampled five further).
constexpr int kPadding = 12;

std::uint32_t Big32(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16 |
           static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// stb_truetype trusts the file, so check that its table directory lies inside the data before
// handing it over; a truncated or foreign file would otherwise be read past its end.
bool TablesInside(const std::vector<unsigned char>& d, int offset) {
    if (offset < 0 || d.size() < static_cast<std::size_t>(offset) + 12)
        return false;
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t tables = static_cast<std::size_t>(d[at + 4]) << 8 | d[at + 5];
    if (tables == 0 || d.size() < at + 12 + tables * 16)
        return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = at + 12 + i * 16;
        const std::uint64_t start = Big32(d, entry + 8), length = Big32(d, entry + 12);
        if (start + length > d.size())
            return false;
    }
    return true;
}

std::vector<int> BakedCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c)
        cps.push_back(c);
    for (int c = 160; c < 256; ++c)
        cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2605,
                  0x2764, 0xFFFD}) {
        cps.push_back(c);
    }
    return cps;
}

}  // namespace

Font Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read font file " + path);
    // Read in one piece: a stream grown byte by byte takes twice the memory, in copies.
    const std::streamoff size = in.tellg();
    std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
    if (size < 0 || !in.seekg(0) ||
        !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        throw std::runtime_error("cannot read font file " + path);
    stbtt_fontinfo info;
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (!TablesInside(data, offset) || !stbtt_InitFont(&info, data.data(), offset)) {
        throw std::runtime_error("not a TrueType font: " + path);
    }
    std::vector<int> cps = BakedCodepoints();
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    range.font_size = kBakeSize;
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();

    // The texels the glyphs' padded boxes cover between them: an atlas with less room cannot
    // hold them, so packing into it is not tried (it rasterises nearly every glyph before it
    // fails). A lower bound: the packer adds nothing smaller.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    long long covered = 0;
    for (const int cp : cps) {
        const int glyph = stbtt_FindGlyphIndex(&info, cp);
        if (glyph == 0)
            continue;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        covered += static_cast<long long>(x1 - x0 + kPadding) * (y1 - y0 + kPadding);
    }
    Font f;
    f.bakeSize_ = kBakeSize;
    // Grow the atlas until every glyph fits.
    for (f.atlasWidth_ = 1024, f.atlasHeight_ = 512;; f.atlasHeight_ *= 2) {
        if (f.atlasHeight_ > 4096)
            throw std::runtime_error("glyphs do not fit an atlas: " + path);
        // The packer's room leaves the padding out along two edges.
        if (covered >
            static_cast<long long>(f.atlasWidth_ - kPadding) * (f.atlasHeight_ - kPadding))
            continue;
        f.atlas_.assign(static_cast<std::size_t>(f.atlasWidth_ * f.atlasHeight_), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, f.atlas_.data(), f.atlasWidth_, f.atlasHeight_, 0, kPadding,
                             nullptr)) {
            throw std::runtime_error("cannot start packing glyphs of " + path);
        }
        const int ok = stbtt_PackFontRanges(&pc, data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok)
            break;
    }
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // Code points the font lacks pack as empty boxes with no advance: leave them out.
        if (stbtt_FindGlyphIndex(&info, cps[i]) == 0)
            continue;
        f.glyphs_.push_back({static_cast<char32_t>(cps[i]), p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff,
                             p.xoff2, p.yoff2, p.xadvance});
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float unitsToSize = 1.0f / static_cast<float>(ascent - descent);
    f.ascent_ = static_cast<float>(ascent) * unitsToSize;
    f.lineHeight_ = static_cast<float>(ascent - descent + gap) * unitsToSize;
    return f;
}

const Font::Glyph* Font::Find(char32_t cp) const {
    const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                                     [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == cp)
        return &*it;
    if (cp != U'?')
        return Find(U'?');
    return nullptr;
}

void Font::BreakLines(const TextBlock& block) {
    glyphIndex_.clear();
    lines_.clear();
    for (std::size_t pos = 0; pos < block.text.size();) {
        const char32_t cp = Text::DecodeUtf8(block.text, pos);
        if (cp == U'\r')
            continue;
        if (cp == U'\n') {
            glyphIndex_.push_back(nullptr);
        } else if (const Glyph* g = Find(cp)) {
            glyphIndex_.push_back(g);
        }
    }
    const float scale = block.size / bakeSize_;
    const float maxWidth = block.box.width;
    std::size_t begin = 0;
    while (begin <= glyphIndex_.size()) {
        float width = 0;
        std::size_t end = begin;
        std::size_t lastSpace = SIZE_MAX;
        float widthAtSpace = 0;
        while (end < glyphIndex_.size() && glyphIndex_[end] != nullptr) {
            const Glyph* g = glyphIndex_[end];
            const float advance = g->advance * scale;
            if (block.wrap && g->codepoint != U' ' && width + advance > maxWidth && end > begin) {
                break;
            }
            if (g->codepoint == U' ')
                lastSpace = end, widthAtSpace = width;
            width += advance;
            ++end;
        }
        const bool broken = end < glyphIndex_.size() && glyphIndex_[end] != nullptr;
        if (broken && lastSpace != SIZE_MAX) {
            lines_.push_back({begin, lastSpace, widthAtSpace});
            begin = lastSpace + 1;  // the space at the break is not drawn
        } else {
            lines_.push_back({begin, end, width});
            begin = broken ? end : end + 1;  // skip the '\n'
        }
    }
}

float Font::MeasureWidth(std::string_view text, float size) {
    TextBlock block;
    block.text = text;
    block.size = size;
    BreakLines(block);
    float w = 0;
    for (const Line& l : lines_)
        w = std::max(w, l.width);
    return w;
}

void Font::Layout(const TextBlock& block, std::vector<GlyphQuad>& out) {
    BreakLines(block);
    const float scale = block.size / bakeSize_;
    const float lineHeight = lineHeight_ * block.size;
    const float ascent = ascent_ * block.size;
    const float descent = block.size - ascent;  // below the baseline
    const float total = ascent + descent + lineHeight * static_cast<float>(lines_.size() - 1);
    float top;
    switch (block.vertical) {
        case VerticalAlign::Top:
            top = block.box.yMax();
            break;
        case VerticalAlign::Bottom:
            top = block.box.y + total;
            break;
        default:
            top = block.box.y + (block.box.height + total) * 0.5f;
            break;
    }
    const float invW = 1.0f / static_cast<float>(atlasWidth_);
    const float invH = 1.0f / static_cast<float>(atlasHeight_);
    float baseline = top - ascent;
    for (const Line& line : lines_) {
        float x = block.box.x;
        if (block.horizontal == HorizontalAlign::Center)
            x += (block.box.width - line.width) * 0.5f;
        if (block.horizontal == HorizontalAlign::Right)
            x += block.box.width - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = *glyphIndex_[i];
            if (g.x1 > g.x0) {
                out.push_back({x + g.xoff * scale, baseline - g.yoff2 * scale, x + g.xoff2 * scale,
                               baseline - g.yoff * scale, g.x0 * invW, g.y1 * invH, g.x1 * invW,
                               g.y0 * invH});
            }
            x += g.advance * scale;
        }
        baseline -= lineHeight;
    }
}

}  // namespace Vintrel::Render

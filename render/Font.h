#pragma once
// A TrueType font baked into a one-channel glyph atlas, and the layout of text into glyph quads.
// It owns no GPU state: the Renderer takes its atlas (TakeAtlas) and uploads it once.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Rect.h"
#include "render/DrawList.h"

namespace Vintrel::Render {

// One glyph's rectangle in layout space (y up) and its place in the atlas (v down from the top).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextBlock {
    std::string_view text;  // UTF-8; '\n' starts a new line
    float size = 48;        // ascender to descender, in layout units
    Rect box;               // aligned inside; y up
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = false;
};

class Font {
public:
    // Reads and bakes the font; throws std::runtime_error naming the file when it cannot.
    static Font Load(const std::string& path);

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& Atlas() const { return atlas_; }  // top row first
    // Hands the atlas's texels over (to be uploaded) instead of copying a megabyte; Atlas() is
    // empty from then on, and the glyphs' places in it stay as they were.
    std::vector<std::uint8_t> TakeAtlas() { return std::move(atlas_); }

    float LineHeight(float size) const { return lineHeight_ * size; }
    // Width of the widest line.
    float MeasureWidth(std::string_view text, float size);
    // Appends the quads of the block's visible glyphs to out. Characters the font lacks are
    // drawn as '?'.
    void Layout(const TextBlock& block, std::vector<GlyphQuad>& out);

private:
    struct Glyph {
        char32_t codepoint;
        std::uint16_t x0, y0, x1, y1;  // in the atlas
        float xoff, yoff, xoff2, yoff2, advance;
    };
    struct Line {
        std::size_t begin, end;  // into glyphIndex_
        float width;
    };

    const Glyph* Find(char32_t cp) const;
    void BreakLines(const TextBlock& block);

    std::vector<Glyph> glyphs_;  // sorted by code point
    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    float bakeSize_ = 0;
    // In units of the text size.
    float ascent_ = 0, lineHeight_ = 0;
    // Scratch reused between calls so that steady frames do not allocate.
    std::vector<const Glyph*> glyphIndex_;  // nullptr marks a line break
    std::vector<Line> lines_;
};

}  // namespace Vintrel::Render

// The layout of text into glyph quads with the real font.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "render/Font.h"

namespace Vintrel::Render {
namespace {

class FontTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the font file is read and parsed a single
    // time and the tests share the result.
    static void SetUpTestSuite() {
        font_.emplace(Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    }
    // Lays one block into a fresh vector, so the number of quads returned belongs to this block
    // alone.
    static std::vector<GlyphQuad> Lay(const TextBlock& b) {
        std::vector<GlyphQuad> q;
        font_->Layout(b, q);
        return q;
    }
    // Empty until SetUpTestSuite has filled it; Lay and the tests dereference it without a check.
    // Shared by the whole suite, so a test must not replace or reset it.
    static inline std::optional<Font> font_;
};

TEST_F(FontTest, MissingFileAndNonFontAreNamed) {
    EXPECT_THROW(
        {
            try {
                Font::Load("/nonexistent/font.ttf");
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
                // Rethrown so that the outer EXPECT_THROW still sees the exception: the inner
                // catch checks the message, the outer macro the type.
                throw;
            }
        },
        std::runtime_error);
    // On Linux this is normally a short text file, so the refusal concerns its contents and not a
    // path that cannot be opened.
    EXPECT_THROW(Font::Load("/etc/hostname"), std::runtime_error);
    // A truncated font is refused up front rather than read past its end.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(bytes.size() / 2);
    const std::string cut = std::string(VINTREL_BINARY_DIR) + "/truncated-font.ttf";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before Font::Load reads it.
    std::ofstream(cut, std::ios::binary) << bytes;
    EXPECT_THROW(Font::Load(cut), std::runtime_error);
}

TEST_F(FontTest, GameTextsHaveAGlyphPerVisibleCharacter) {
    // Each number counts drawn characters, neither bytes nor spaces. "Level 3" has seven
    // characters but six quads, and the last text takes nine bytes of UTF-8 for five visible
    // characters and a space.
    for (auto [text, visible] : {std::pair{"$1", 2},
                                 {"Level 3", 6},
                                 {"#12", 3},
                                 {"x2", 2},
                                 {"$-1", 3},
                                 {"caf\xC3\xA9 \xE2\x82\xAC", 5}}) {
        const auto quads = Lay({text, 40, {0, 0, 400, 100}});
        EXPECT_EQ(quads.size(), static_cast<std::size_t>(visible)) << text;
        for (const GlyphQuad& q : quads) {
            EXPECT_GT(q.x1, q.x0);
            EXPECT_GT(q.y1, q.y0);
        }
    }
    // A character the font lacks shows as '?', not as nothing.
    EXPECT_EQ(Lay({"\xF0\x9F\x8D\xA6", 40, {}}).size(), 1u);
    EXPECT_TRUE(Lay({"", 40, {}}).empty());
}

TEST_F(FontTest, AlignmentPlacesTheBlockInsideTheBox) {
    const Rect box{100, 200, 400, 300};
    const float width = font_->MeasureWidth("$1", 60);
    // Width grows in proportion to the text size: twice the size, 60 to 120, gives twice the
    // width.
    EXPECT_NEAR(font_->MeasureWidth("$1", 120), 2 * width, 1e-3f);
    // Bounding box of all the quads. The limits start far outside any layout, so the first quad
    // replaces them; an empty list would leave a meaningless negative size, so pass at least one
    // quad.
    const auto span = [](const std::vector<GlyphQuad>& q) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlyphQuad& g : q) {
            x0 = std::min(x0, g.x0), x1 = std::max(x1, g.x1);
            y0 = std::min(y0, g.y0), y1 = std::max(y1, g.y1);
        }
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    const Rect left = span(Lay({"$1", 60, box, HorizontalAlign::Left, VerticalAlign::Top}));
    const Rect centre = span(Lay({"$1", 60, box, HorizontalAlign::Center, VerticalAlign::Middle}));
    const Rect right = span(Lay({"$1", 60, box, HorizontalAlign::Right, VerticalAlign::Bottom}));
    // The box runs from 100 to 500 across and from 200 to 500 upwards, with y growing towards the
    // top. Top therefore means close to 500, Bottom close to 200, and the centre is (300, 350).
    // The tolerances leave room for glyph quads that do not touch the edge they are aligned to.
    EXPECT_NEAR(left.x, box.x, 8);
    EXPECT_NEAR(right.xMax(), box.xMax(), 8);
    EXPECT_NEAR(centre.x + centre.width / 2, box.x + box.width / 2, 8);
    EXPECT_LE(left.yMax(), box.yMax());
    EXPECT_GT(left.yMax(), box.yMax() - 15);
    EXPECT_GE(right.y, box.y - 15);  // the '$' reaches a little below the baseline
    EXPECT_LT(right.y, box.y + 20);
    EXPECT_NEAR(centre.y + centre.height / 2, box.y + box.height / 2, 10);
}

TEST_F(FontTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    // Counts lines by the lower edges of the quads: one within 20 of an edge already kept belongs
    // to the same line. At size 30 this absorbs letters such as 'p' that reach below the baseline,
    // yet still tells neighbouring lines apart.
    const auto lines = [](const std::vector<GlyphQuad>& q) {
        std::vector<float> tops;
        for (const GlyphQuad& g : q) {
            if (std::none_of(tops.begin(), tops.end(),
                             [&](float t) { return std::fabs(t - g.y0) < 20; })) {
                tops.push_back(g.y0);
            }
        }
        return tops.size();
    };
    EXPECT_EQ(lines(Lay({"ab\ncd", 30, {0, 0, 500, 200}})), 2u);
    const char* sentence = "tap to stack the cones";
    EXPECT_EQ(lines(Lay({sentence, 30, {0, 0, 1000, 200}})), 1u);
    // The last value turns wrapping on. The sentence that stayed on one line in a box 1000 wide
    // now has 150 to fit into.
    TextBlock narrow{sentence,           30,  {0, 0, 150, 400}, HorizontalAlign::Left,
                     VerticalAlign::Top, true};
    const auto wrapped = Lay(narrow);
    EXPECT_GE(lines(wrapped), 3u);
    // The words have 3 + 2 + 5 + 3 + 5 = 18 letters.
    EXPECT_EQ(wrapped.size(), 18u);  // the spaces at the breaks are dropped, letters all kept
    for (const GlyphQuad& g : wrapped)
        EXPECT_LE(g.x1, 150 + 3);
    // A word longer than the box breaks inside itself instead of looping or vanishing.
    narrow.text = "aaaaaaaaaaaaaaaaaaaa";
    // One quad for each of the twenty letters: there is no space to break at, and none of them may
    // be lost.
    EXPECT_EQ(Lay(narrow).size(), 20u);
}

}  // namespace
}  // namespace Vintrel::Render

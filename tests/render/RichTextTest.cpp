/*
 * Runs a table of tagged strings through the stripper, comparing the remaining text, the bold flag
 * and the optional colour, and then checks the colour parser on its own with hex and named values.
 */
#include <gtest/gtest.h>

#include "render/RichText.h"

namespace Vintrel::Render {
namespace {

TEST(RichText, TagsAreTakenOutAndTheirStyleKept) {
    struct Case {
        const char* in;
        const char* out;
        bool bold;
        std::optional<Color> color;
    };
    const Case cases[] = {
        {"$12", "$12", false, std::nullopt},
        {"<b>x2</b>", "x2", true, std::nullopt},
        {"Level <color=#ff0000>3</color>", "Level 3", false, Color{1, 0, 0, 1}},
        {"<color=\"#00ff0080\">ok</color>", "ok", false, Color{0, 1, 0, 128.0f / 255}},
        {"<size=40>big</size> <i>it</i>", "big it", false, std::nullopt},
        {"a < b and c > d", "a < b and c > d", false, std::nullopt},  // not tags
        {"<unknown>keep", "<unknown>keep", false, std::nullopt},
        {"open <b", "open <b", false, std::nullopt},
        {"<color=nonsense>x</color>", "x", false, std::nullopt},
    };
    // All cases share this string, so a StripRichText that appended to it instead of replacing its
    // contents would fail from the second case on.
    std::string out;
    for (const Case& c : cases) {
        const RichTextStyle style = StripRichText(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(style.bold, c.bold) << c.in;
        EXPECT_EQ(style.color, c.color) << c.in;
    }
}

TEST(RichText, ColoursByShortHexAndName) {
    EXPECT_EQ(ParseTagColor("#f00"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ParseTagColor("white"), Color::White());
    // Five digits, or digits outside hex, give no colour at all rather than a partly read one.
    EXPECT_EQ(ParseTagColor("#12345"), std::nullopt);
    EXPECT_EQ(ParseTagColor("#gg0000"), std::nullopt);
}

}  // namespace
}  // namespace Vintrel::Render

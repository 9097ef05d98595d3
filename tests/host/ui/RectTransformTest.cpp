/*
 * Checks the arithmetic that turns anchors, pivot, size and anchored position into screen
 * rectangles, and the canvas scale behind it. The rectangles are computed on request for the
 * screen size passed in, so these tests need neither interface services nor a world step. Expected
 * values are worked out in canvas units and then multiplied by the scale.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect onReference;  // 1080 x 1920 screen, pixels
    Rect onHalf;       // 540 x 960 screen: the canvas scales by 0.5
    // The canvas is 1440 / (4/3) = 1080 wide but only 1920 / (4/3) = 1440 high in its own units.
    // For the top left case, y is (1440 - 40 - 80) * 4/3 = 1760.
    Rect onWide;       // 1440 x 1920 screen matched by width: scale 4/3
};

TEST(RectTransformTest, RectsFollowTheAnchorsAtSeveralScreenSizes) {
    const AnchorCase setups[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {440, 910, 200, 100},
         {220, 455, 100, 50},
         {586.667f, 893.333f, 266.667f, 133.333f}},
        {"top left corner, pivot top left",
         {0, 1},
         {0, 1},
         {0, 1},
         {300, 80},
         {20, -40},
         {20, 1800, 300, 80},
         {10, 900, 150, 40},
         {26.667f, 1760, 400, 106.667f}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-100, -200},
         {0, 0},
         {50, 100, 980, 1720},
         {25, 50, 490, 860},
         {66.667f, 133.333f, 1306.667f, 1653.333f}},
        {"bottom bar stretched in x",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 150},
         {0, 30},
         {0, 30, 1080, 150},
         {0, 15, 540, 75},
         {0, 40, 1440, 200}},
    };
    World world;
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& element = world.CreateObject("Element", &canvasObject.transform());
    auto& rt = element.AddComponent<RectTransform>();
    // One element serves all the cases, so every pass has to set all five values or the previous
    // case would leak in.
    for (const AnchorCase& s : setups) {
        SCOPED_TRACE(s.name);
        rt.anchorMin = s.anchorMin;
        rt.anchorMax = s.anchorMax;
        rt.pivot = s.pivot;
        rt.sizeDelta = s.sizeDelta;
        rt.SetAnchoredPosition(s.anchoredPosition);
        const std::pair<Vector2, Rect> screens[] = {
            {{1080, 1920}, s.onReference}, {{540, 960}, s.onHalf}, {{1440, 1920}, s.onWide}};
        for (auto [screen, expected] : screens) {
            const Rect r = rt.GetScreenRect(screen.x, screen.y);
            // The tolerance covers expected values rounded to three decimals, such as 586.667 for
            // 440 * 4/3.
            EXPECT_NEAR(r.x, expected.x, 0.01f) << screen;
            EXPECT_NEAR(r.y, expected.y, 0.01f) << screen;
            EXPECT_NEAR(r.width, expected.width, 0.01f) << screen;
            EXPECT_NEAR(r.height, expected.height, 0.01f) << screen;
        }
    }
}

TEST(RectTransformTest, MatchingHeightScalesByTheHeightRatio) {
    Canvas c;
    c.matchWidthOrHeight = 1;
    // The height ratio is 960 / 1920 = 0.5; matching by width would give 1440 / 1080, about 1.33.
    EXPECT_FLOAT_EQ(c.ScaleFactor(1440, 960), 0.5f);
    c.matchWidthOrHeight = 0.5f;  // halfway on a log scale: sqrt(2 * 0.5)
    // The ratios are 2160 / 1080 = 2 and 960 / 1920 = 0.5. A plain average would give 1.25 instead
    // of 1.
    EXPECT_FLOAT_EQ(c.ScaleFactor(2160, 960), 1.0f);
}

TEST(RectTransformTest, NestedElementsArePlacedInTheirParentsRect) {
    World world;
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("Panel", &canvasObject.transform());
    auto& p = panel.AddComponent<RectTransform>();
    p.sizeDelta = {400, 400};
    GameObject& holder = world.CreateObject("Holder", &panel.transform());  // no rect of its own
    GameObject& icon = world.CreateObject("Icon", &holder.transform());
    auto& i = icon.AddComponent<RectTransform>();
    i.anchorMin = i.anchorMax = {1, 1};
    i.pivot = {1, 1};
    i.sizeDelta = {50, 50};
    // The panel spans x 340 to 740 and y 760 to 1160. The icon's top right corner sits on the
    // panel's, giving 740 - 50 = 690 and 1160 - 50 = 1110; the holder between them is passed over.
    EXPECT_EQ(i.GetScreenRect(1080, 1920), (Rect{690, 1110, 50, 50}));
}

}  // namespace

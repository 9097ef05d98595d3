/*
 * Checks where layout puts interface elements, as rectangles in screen pixels and as transform
 * positions. ListScene builds a canvas, a view and a content object whose vertical group stacks
 * rows; the list tests add rows, lay out by a forced rebuild or a world step, and compare with
 * sums worked by hand. The deep tree test instead compares active elements' rectangles with their
 * transforms. The last test changes a settled scene and demands bit-identical results from the
 * kept layout and from a fresh one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/ui/Canvas.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/Screen.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/VerticalLayoutGroup.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// Members are initialised in the order of declaration, so world comes first and each parent before
// its child: the initialisers create objects in world and use the parent's transform.
struct ListScene {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& view = world.CreateObject("View", &canvas.transform());
    GameObject& content = world.CreateObject("Content", &view.transform());
    RectTransform& contentRect = content.AddComponent<RectTransform>();
    VerticalLayoutGroup& group = content.AddComponent<VerticalLayoutGroup>();

    ListScene() {
        AddUiServices(world);
        canvas.AddComponent<Canvas>();
        auto& v = view.AddComponent<RectTransform>();
        // Centred on the 1080 x 1920 reference screen, the view spans x from 540 - 300 = 240 to
        // 840 and y from 610 to 1310.
        v.sizeDelta = {600, 700};
        // Content pinned to the view's top, full width, pivot at its top.
        contentRect.anchorMin = {0, 1};
        contentRect.anchorMax = {1, 1};
        contentRect.pivot = {0.5f, 1};
        // Adding 0 to the stretched width gives the view's full 600. The height of 0 is replaced
        // by fitHeightToChildren; with the pivot at the top, the content then grows downwards.
        contentRect.sizeDelta = {0, 0};
        // The first two values come off the width, 600 - 10 - 10 = 580, so rows start at x = 240 +
        // 10 = 250. The third is the space above the first row, the fourth the space below the
        // last.
        group.padding = {10, 10, 20, 0};
        group.spacing = 5;
        group.childControlWidth = true;
        group.fitHeightToChildren = true;
    }
    // Appends a row as the last child. The group overwrites the width of 50 but keeps the height,
    // which decides where the next row starts.
    RectTransform& Row(const char* name, float height) {
        GameObject& o = world.CreateObject(name, &content.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = {50, height};
        return rt;
    }
};
struct ListFixture : ::testing::Test, ListScene {};

TEST_F(ListFixture, AForcedRebuildPlacesRowsTopToBottomInChildOrder) {
    RectTransform& a = Row("A", 100);
    RectTransform& b = Row("B", 100);
    RectTransform& c = Row("C", 50);
    Row("Hidden", 100).gameObject().SetActive(false);
    c.transform().SetSiblingIndex(0);
    InterfaceLayout::ForceRebuildLayoutImmediate(contentRect);

    // The view's top edge is at 960 + 350 = 1310 on the reference screen.
    const Rect rc = c.GetScreenRect(1080, 1920), ra = a.GetScreenRect(1080, 1920),
               rb = b.GetScreenRect(1080, 1920);
    // Tops counted down from the view's top: C at 20, A at 20 + 50 + 5 = 75, B at 75 + 100 + 5 =
    // 180. A rectangle's y is its lower edge, so the row's own height is subtracted too.
    EXPECT_EQ(rc, (Rect{250, 1310 - 20 - 50, 580, 50}));
    EXPECT_EQ(ra, (Rect{250, 1310 - 75 - 100, 580, 100}));
    EXPECT_EQ(rb, (Rect{250, 1310 - 180 - 100, 580, 100}));
    EXPECT_FLOAT_EQ(contentRect.GetScreenRect(1080, 1920).height, 20 + 50 + 5 + 100 + 5 + 100);
    // Transforms agree: a row's world position is its pivot in screen pixels.
    EXPECT_FLOAT_EQ(a.transform().position().x, 540);
    EXPECT_FLOAT_EQ(a.transform().position().y, 1310 - 75 - 50);

    // A copy of a laid-out row added as the last child goes below the others.
    GameObject& copy = world.Instantiate(a.gameObject(), &content.transform());
    // The copy follows Hidden in child order, yet belongs at 180 + 100 + 5 = 285 below the top: a
    // switched-off row takes neither height nor spacing.
    InterfaceLayout::ForceRebuildLayoutImmediate(contentRect);
    EXPECT_EQ(copy.GetComponent<RectTransform>()->GetScreenRect(1080, 1920),
              (Rect{250, 1310 - 285 - 100, 580, 100}));
    EXPECT_FLOAT_EQ(copy.transform().position().y, 1310 - 285 - 50);
}

TEST_F(ListFixture, ARowMovedOutKeepingItsPlaceAndTheScrollPositionStayInStep) {
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H", "I"})
        Row(n, 100);
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = &contentRect;
    // Nine rows make the content 20 + 900 + 40 = 960 high in a view of 700, leaving 260 to scroll.
    // The scroll position depends on that height, so the rebuild comes first.
    InterfaceLayout::ForceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "at the top";

    scroll.SetVerticalNormalizedPosition(0);
    // The content hangs from its top edge, so scrolling to the end raises it by the whole 260.
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition().y, 20 + 9 * 100 + 8 * 5 - 700);
    world.Step(1.0f / 60);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-5f);

    // Taking a row out of the list into the view keeps it where it is on screen.
    Transform& row = content.transform().GetChild(8);
    // Copied before the parent changes. The anchored position then has to suit the view's
    // rectangle instead of the content's, or the next frame's layout would shift the row.
    const Vector3 before = row.position();
    row.SetParent(&view.transform());
    world.Step(1.0f / 60);
    EXPECT_NEAR(row.position().x, before.x, 1e-3f);
    EXPECT_NEAR(row.position().y, before.y, 1e-3f);
    EXPECT_EQ(content.transform().childCount(), 8);
}

}  // namespace

// Every element of a deep tree stands at its rectangle's pivot point once laid out: stretched
// and pinned anchors, off-centre pivots, an object without a rectangle between two with one,
// and a switched-off branch.
TEST(Layout, EveryElementOfADeepTreeStandsAtItsRectanglesPivotPoint) {
    World world;
    AddUiServices(world);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    std::vector<RectTransform*> elements;
    auto element = [&](const char* name, GameObject& parent, Vector2 min, Vector2 max,
                       Vector2 pivot, Vector2 size, Vector2 at) -> GameObject& {
        GameObject& o = world.CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = min;
        rt.anchorMax = max;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(at);
        elements.push_back(&rt);
        return o;
    };
    // Anchors that lie apart stretch the element: on a 1080 x 1920 screen the width is 0.8 * 1080
    // - 40 = 824 and the height 0.4 * 1920 + 30 = 798.
    GameObject& panel =
        element("Panel", canvas, {0.1f, 0.2f}, {0.9f, 0.6f}, {0.25f, 0.75f}, {-40, 30}, {15, -25});
    GameObject& holder = world.CreateObject("Holder", &panel.transform());
    GameObject& icon = element("Icon", holder, {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5});
    element("Badge", icon, {0, 0}, {0.5f, 1}, {0, 0.5f}, {8, -4}, {3, 2});
    GameObject& off = element("Off", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    element("Under off", off, {0, 1}, {0, 1}, {0, 1}, {10, 10}, {7, -7});
    // This also makes "Under off" inactive in the hierarchy, so the loop below skips both and
    // checks Panel, Icon and Badge.
    off.SetActive(false);

    world.Step(1.0f / 60);
    const Vector2 screen = ScreenSizeOf(world);
    for (const RectTransform* rt : elements) {
        if (!rt->gameObject().activeInHierarchy())
            continue;
        const Rect r = rt->GetScreenRect(screen.x, screen.y);
        const Vector3 at = rt->transform().position();
        // The pivot is a fraction counted from the lower left corner: {0.25, 0.75} is a quarter
        // across and three quarters up.
        EXPECT_NEAR(at.x, r.x + rt->pivot.x * r.width, 1e-3) << rt->gameObject().name();
        EXPECT_NEAR(at.y, r.y + rt->pivot.y * r.height, 1e-3) << rt->gameObject().name();
    }
}

namespace {

// What a layout leaves in every element (bits, so that -0 and 0 differ).
std::vector<float> Placed(World& w) {
    // Holds 11 floats per element in the order the search returns them, so two lists match only if
    // that order does too. The rectangles use a fixed screen size, even in the case that changes
    // the screen.
    std::vector<float> out;
    for (RectTransform* rt : w.FindObjectsOfType<RectTransform>(true)) {
        const Vector3 local = rt->transform().localPosition();
        const Vector2 anchored = rt->anchoredPosition();
        const Rect r = rt->GetCanvasRect(1080, 1920);
        for (float f : {local.x, local.y, local.z, anchored.x, anchored.y, rt->sizeDelta.x,
                        rt->sizeDelta.y, r.x, r.y, r.width, r.height})
            out.push_back(f);
    }
    return out;
}

bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
    // The size check comes first because memcmp reads a's byte count from both arrays and would
    // run past a shorter b.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

// The late phase lays out from what it kept of the trees while their structure stays; whatever
// changes between frames, it leaves every element where a first look at the scene would.
TEST(Layout, AKeptLayoutPlacesWhatAFreshLookAtTheSceneWould) {
    struct Case {
        const char* what;
        std::function<void(ListScene&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ListScene&) {}},
        {"a parent's size",
         [](ListScene& f) {
             f.view.GetComponent<RectTransform>()->sizeDelta = {400, 900};
         }},
        {"a parent's anchors",
         [](ListScene& f) {
             f.view.GetComponent<RectTransform>()->anchorMin = {0, 0};
         }},
        {"a parent's upper anchor",
         [](ListScene& f) {
             // Only x stretches now, from 0.5 to 1: the view becomes 540 + 600 = 1140 wide and
             // stays 700 high.
             f.view.GetComponent<RectTransform>()->anchorMax = {1, 0.5f};
         }},
        {"a parent's pivot",
         [](ListScene& f) {
             f.view.GetComponent<RectTransform>()->pivot = {0, 1};
         }},
        {"a row moved by other code",
         [](ListScene& f) {
             f.content.transform().GetChild(0).SetLocalPosition({3, -70, 0});
         }},
        {"a parent moved by other code",
         [](ListScene& f) {
             // These fractions have no exact float form, so sums done in another order could
             // differ in the last bits and fail the comparison.
             f.view.transform().SetLocalPosition({-40.123f, 25.377f, 0});
         }},
        {"an anchored position set",
         [](ListScene& f) {
             f.view.GetComponent<RectTransform>()->SetAnchoredPosition({0.1f, 0.3f});
         }},
        {"a new row", [](ListScene& f) { f.Row("New", 30); }},
        {"a row switched off",
         [](ListScene& f) { f.content.transform().GetChild(1).gameObject().SetActive(false); }},
        {"a row destroyed",
         [](ListScene& f) { f.world.Destroy(f.content.transform().GetChild(0).gameObject()); }},
        {"a row moved under the view",
         [](ListScene& f) {
             f.content.transform().GetChild(2).SetParent(&f.view.transform(), false);
         }},
        {"the group switched off", [](ListScene& f) { f.group.SetEnabled(false); }},
        {"the rows reordered",
         [](ListScene& f) { f.content.transform().GetChild(2).SetSiblingIndex(0); }},
        {"the screen's size",
         [](ListScene& f) { f.world.FindService<InputService>()->SetScreenSize(1440, 2560); }},
        {"the canvases' drawing order",
         [](ListScene& f) { f.canvas.GetComponent<Canvas>()->sortOrder = 2; }},
        {"a third canvas drawn under the others",
         [](ListScene& f) {
             GameObject& other = f.world.CreateObject("Other");
             other.AddComponent<Canvas>().sortOrder = -1;
             auto& rt =
                 f.world.CreateObject("Badge", &other.transform()).AddComponent<RectTransform>();
             rt.anchorMin = rt.anchorMax = {1, 1};
             rt.SetAnchoredPosition({-20, -20});
         }},
        {"the canvas's reference resolution",
         [](ListScene& f) {
             // On a 1080 x 1920 screen this raises the canvas's scale from 1 to 1.5, the same as
             // the second canvas's.
             f.canvas.GetComponent<Canvas>()->referenceResolution = {720, 1280};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListScene f;
        for (const char* name : {"A", "B", "C", "D"})
            f.Row(name, 40);
        // A canvas of another size, drawn over the first.
        GameObject& over = f.world.CreateObject("Over");
        auto& overCanvas = over.AddComponent<Canvas>();
        overCanvas.referenceResolution = {720, 1280};
        overCanvas.sortOrder = 1;
        auto& badge =
            f.world.CreateObject("Badge", &over.transform()).AddComponent<RectTransform>();
        badge.anchorMin = badge.anchorMax = {1, 1};
        badge.SetAnchoredPosition({-20, -20});
        // These frames give the layout something to keep before the change; without them the
        // change would not test a kept layout.
        for (int i = 0; i < 3; ++i)
            f.world.Step(1.0f / 60);
        c.change(f);
        // The second frame matters for a change that completes late: a row destroyed in the first
        // frame's cleanup is gone when the second one lays out.
        for (int i = 0; i < 2; ++i) {
            f.world.Step(1.0f / 60);
            // Laid out again where a fresh look follows (the frame's cleanup may have destroyed
            // a row since its late phase).
            f.world.FindService<InterfaceLayout>()->RebuildAll(f.world);
            // Taken before the fresh layout, which writes to the same elements.
            const std::vector<float> kept = Placed(f.world);
            InterfaceLayout::RebuildAllAfresh(f.world);
            EXPECT_TRUE(SameFloats(kept, Placed(f.world))) << "frame " << i;
        }
    }
}

#include <gtest/gtest.h>

#include <vector>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/ScrollRect.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// A scroll view 1000 x 300 with its bottom left at (40, 800) of the 1080 x 1920 screen, and a
// list of ten buttons of 100 units, 1000 units in all: rows 0 to 2 show at first.
struct ScrollDrag : ::testing::Test {
    World world;
    ScriptedInput script;
    InputService& input = world.AddService<InputService>(&script);
    GameObject& canvas = world.CreateObject("Canvas");
    RectTransform* content = nullptr;
    std::vector<int> clicks;
    GameObject* outside = nullptr;

    ScrollDrag() {
        AddUiServices(world);
        canvas.AddComponent<Canvas>();
        GameObject& view = world.CreateObject("View", &canvas.transform());
        auto& vr = view.AddComponent<RectTransform>();
        vr.anchorMin = vr.anchorMax = vr.pivot = {0, 0};
        vr.sizeDelta = {1000, 300};
        vr.SetAnchoredPosition({40, 800});
        view.AddComponent<Image>();
        auto& scroll = view.AddComponent<ScrollRect>();
        GameObject& list = world.CreateObject("Content", &view.transform());
        content = &list.AddComponent<RectTransform>();
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll.content = content;
        for (int i = 0; i < 10; ++i) {
            GameObject& row = world.CreateObject("Row", &list.transform());
            auto& rt = row.AddComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 1};
            rt.sizeDelta = {1000, 100};
            rt.SetAnchoredPosition({0, -100.0f * i});
            row.AddComponent<Image>();
            row.AddComponent<Button>().onClick.Subscribe([this, i] { clicks.push_back(i); });
        }
        outside = &world.CreateObject("Other", &canvas.transform());
        auto& ort = outside->AddComponent<RectTransform>();
        ort.anchorMin = ort.anchorMax = ort.pivot = {0, 0};
        ort.sizeDelta = {200, 200};
        ort.SetAnchoredPosition({440, 200});
        outside->AddComponent<Image>();
        world.Step(1.0f / 60);
    }

    // A finger down at `from`, moved in `steps` equal frames to `to`, then lifted there;
    // `during` runs in the frame the finger arrives.
    template <class Fn>
    void Drag(Vector2 from, Vector2 to, int steps, Fn during) {
        script.Push({{0, RawFinger::State::Down, from}});
        for (int i = 1; i <= steps; ++i)
            script.Push({{0, RawFinger::State::Down, from + (to - from) * (float(i) / steps)}});
        script.Push({{0, RawFinger::State::Up, to}});
        for (int i = 0; i <= steps; ++i)
            world.Step(1.0f / 60);
        during();
        world.Step(1.0f / 60);
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Drag(from, to, steps, [] {});
    }
    float Scrolled() const { return content->anchoredPosition().y; }
};

// A tap on a row clicks it and claims the finger from the game while it is down; a tap outside
// the scroll view claims nothing.
TEST_F(ScrollDrag, ATapClicksARowAndClaimsTheFingerOnlyInsideTheView) {
    bool claimed = false;
    Drag({540, 1050}, {545, 1052}, 2, [&] { claimed = input.pointerClaimed(); });
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_TRUE(claimed);
    EXPECT_FLOAT_EQ(Scrolled(), 0);
    EXPECT_FALSE(input.pointerClaimed()) << "the claim ends with the finger";
    Drag({540, 300}, {600, 300}, 3, [&] { claimed = input.pointerClaimed(); });
    EXPECT_FALSE(claimed);
}

// The list follows the finger's whole way once it passes the threshold, the row first pressed
// does not click, and the list stops at its ends.
TEST_F(ScrollDrag, ADragScrollsTheListWithinItsEndsAndClicksNothing) {
    struct Case {
        float from, to, scrolled;
    };
    for (const Case c : {Case{900, 1100, 200}, Case{850, 1750, 700}, Case{1050, 850, 0}}) {
        SCOPED_TRACE(c.to);
        Drag({540, c.from}, {540, c.to}, 10);
        EXPECT_FLOAT_EQ(Scrolled(), c.scrolled);
        EXPECT_TRUE(clicks.empty());
        content->SetAnchoredPosition({0, 0});
        world.Step(1.0f / 60);
    }
    Drag({540, 1050}, {540, 1350}, 5);
    Drag({540, 1050}, {540, 750}, 5);
    EXPECT_FLOAT_EQ(Scrolled(), 0) << "back down to the top";
}

// Rows scrolled out of the viewport take no presses; those scrolled in do.
TEST_F(ScrollDrag, RowsOutsideTheViewportTakeNoPresses) {
    Drag({540, 750}, {540, 750}, 1);  // row 3, just below the view
    EXPECT_TRUE(clicks.empty());
    content->SetAnchoredPosition({0, 300});
    world.Step(1.0f / 60);
    Drag({540, 1050}, {540, 1050}, 1);
    EXPECT_EQ(clicks, std::vector<int>{3});
}

}  // namespace

/*
 * Follows one notice banner through its life: shown on request, drawn above a level's canvas,
 * ignored by presses, kept across a scene switch, gone after its time and shown again with new
 * text. The test drives everything by stepping the world, with finger input scripted frame by
 * frame. Later checks rely on the frames already stepped, so the order of the blocks matters.
 */
#include "host/ui/Notices.h"

#include <gtest/gtest.h>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/Text.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// The frame count further down multiplies seconds by 60, so it holds only for this step length.
constexpr float kDt = 1.0f / 60;

TEST(Notices, ABannerOverEveryInterfaceThatOutlivesTheSceneLeavesPressesAloneAndGoesAway) {
    World world;
    ScriptedInput script;
    world.AddService<InputService>(&script);
    AddUiServices(world);
    auto& notices = world.AddService<Notices>(world);
    // A level's button where the banner appears, at the bottom of the screen.
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& next = world.CreateObject("Next", &canvas.transform());
    auto& rect = next.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0};
    rect.sizeDelta = {400, 200};
    // The button spans x 340 to 740 and y 100 to 300, so the press at (540, 200) hits its centre.
    rect.SetAnchoredPosition({0, 200});
    next.AddComponent<Image>();
    int clicks = 0;
    next.AddComponent<Button>().onClick.Subscribe([&] { ++clicks; });
    world.Step(kDt);

    EXPECT_EQ(notices.shown(), nullptr);
    notices.Show("preference store prefs.sqlite3: cannot write");
    world.Step(kDt);
    // Stops the test on null, since the lines below dereference the result. It is the banner's
    // text; the rectangle is read from its parent and the canvas from its root.
    ASSERT_NE(notices.shown(), nullptr);
    EXPECT_EQ(notices.shown()->text, "preference store prefs.sqlite3: cannot write");
    const Rect banner = notices.shown()
                            ->gameObject()
                            .transform()
                            .parent()
                            ->gameObject()
                            .GetComponent<RectTransform>()
                            ->GetScreenRect(1080, 1920);
    EXPECT_TRUE(banner.Contains(540, 200)) << "over the button";
    EXPECT_GT(notices.shown()
                  ->gameObject()
                  .transform()
                  .root()
                  .gameObject()
                  .GetComponent<Canvas>()
                  ->sortOrder,
              canvas.GetComponent<Canvas>()->sortOrder);

    // Each push is one frame of input, so press and release need the two steps that follow.
    script.Push({{0, RawFinger::State::Down, {540, 200}}});
    script.Push({{0, RawFinger::State::Up, {540, 200}}});
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(clicks, 1) << "the banner takes no presses";

    // From here on the test uses only world and notices, not the references to the first scene's
    // objects.
    world.RequestSceneSwitch("Next level", 2, [](World&, Scene&) {});
    world.Step(kDt);
    world.Step(kDt);
    ASSERT_NE(notices.shown(), nullptr) << "kept across the scene load";

    // The cast may drop a fraction of a frame. The five steps already made since Show cover that,
    // so the time has run out when the loop ends.
    const int frames = static_cast<int>(Notices::kShownSeconds * 60);
    for (int i = 0; i < frames; ++i)
        world.Step(kDt);
    EXPECT_EQ(notices.shown(), nullptr);

    notices.Show("again");  // the same banner comes back
    world.Step(kDt);
    ASSERT_NE(notices.shown(), nullptr);
    EXPECT_EQ(notices.shown()->text, "again");
}

}  // namespace

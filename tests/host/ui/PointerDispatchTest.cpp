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

// Counts the pointer hooks its object receives.
class PressRecorder : public ComponentOf<PressRecorder> {
public:
    int downs = 0, ups = 0;

protected:
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnPointerUp(const PointerEvent&) override { ++ups; }
};

// Answers for the scene behind the interface: always the same object.
class FixedRaycaster : public PointerRaycaster {
public:
    GameObject* target = nullptr;
    GameObject* RaycastPointer(World&, Vector2) override { return target; }
};

struct PointerFixture : ::testing::Test {
    World world;
    ScriptedInput script;
    // Declared after world and script because its initialiser uses both.
    InputService& input = world.AddService<InputService>(&script);
    GameObject& canvas = world.CreateObject("Canvas");
    int clicks = 0;

    PointerFixture() {
        AddUiServices(world);
        canvas.AddComponent<Canvas>();
    }
    // A 200 x 200 element centred at (x, y) pixels of the 1080 x 1920 screen (under a canvas).
    GameObject& Element(const char* name, float x, float y, Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas.transform());
        auto& rt = o.AddComponent<RectTransform>();
        // With anchors and pivot at the lower left corner, the anchored position is the element's
        // own corner, hence the 100 taken off each centre coordinate: (540, 960) gives x 440 to
        // 640 and y 860 to 1060.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.sizeDelta = {200, 200};
        rt.SetAnchoredPosition({x - 100, y - 100});
        // The image is what a press can hit: with it disabled, a press goes through to whatever is
        // behind.
        o.AddComponent<Image>();
        return o;
    }
    Button& MakeButton(GameObject& o) {
        Button& b = o.AddComponent<Button>();
        // Buttons made by one fixture share this counter, so clicks doesn't tell which one was
        // clicked.
        b.onClick.Subscribe([this] { ++clicks; });
        return b;
    }
    void Tap(float x, float y) { Frames(x, y, x, y); }
    void Frames(float downX, float downY, float upX, float upY) {
        script.Push({{0, RawFinger::State::Down, {downX, downY}}});
        // A second Down for the same finger means it is still held, here already at the release
        // point, so a slide happens before the finger lifts. The loop steps once per entry,
        // leaving none for the next tap.
        script.Push({{0, RawFinger::State::Down, {upX, upY}}});
        script.Push({{0, RawFinger::State::Up, {upX, upY}}});
        for (int i = 0; i < 3; ++i)
            world.Step(1.0f / 60);
    }
};

TEST_F(PointerFixture, AButtonClicksOnPressAndReleaseOverItAndTheLabelCountsAsTheButton) {
    GameObject& go = Element("Play", 540, 960);
    MakeButton(go);
    GameObject& label = world.CreateObject("Label", &go.transform());
    label.AddComponent<RectTransform>();
    // The label has no Button of its own, so a press that lands on it has to be passed up to its
    // parent to click.
    label.AddComponent<Text>().raycastTarget = true;
    Tap(540, 960);
    EXPECT_EQ(clicks, 1);
    Tap(900, 300);  // off the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerFixture, ThePressGoesToTheTopmostElement) {
    GameObject& under = Element("Under", 540, 960);
    MakeButton(under);
    GameObject& over = Element("Over", 600, 960);  // a later sibling: drawn on top
    auto& overRecorder = over.AddComponent<PressRecorder>();
    // Under covers x 440 to 640 and Over 500 to 700, so 560 lies in both. Over has no Button, yet
    // the press does not fall through to the one below.
    Tap(560, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(overRecorder.downs, 1);
    EXPECT_EQ(overRecorder.ups, 1);

    // A canvas with a greater sort order is above, even when created first.
    GameObject& top = world.CreateObject("TopCanvas");
    top.AddComponent<Canvas>().sortOrder = 1;
    GameObject& cover = Element("Cover", 540, 960, &top.transform());
    auto& coverRecorder = cover.AddComponent<PressRecorder>();
    // The point lies inside Under, Over and Cover alike, so only the canvas order decides.
    Tap(600, 960);
    EXPECT_EQ(coverRecorder.downs, 1);
    EXPECT_EQ(overRecorder.downs, 1);
}

TEST_F(PointerFixture, InactiveDisabledAndNonClickableButtonsDoNotClick) {
    GameObject& go = Element("Buy", 540, 960);
    Button& b = MakeButton(go);
    FixedRaycaster scene;
    GameObject& behind = world.CreateObject("Collider");
    auto& behindRecorder = behind.AddComponent<PressRecorder>();
    scene.target = &behind;
    // The collider object has no rectangle and gets presses only through this raycaster, when no
    // interface element takes them.
    input.SetSceneRaycaster(&scene);

    b.interactable = false;
    Tap(540, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindRecorder.downs, 0) << "a drawn button still covers what is behind it";

    // Restored before the next change, so each tap tests a single reason for not clicking.
    b.interactable = true;
    go.SetActive(false);
    Tap(540, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindRecorder.downs, 1) << "an inactive element lets the press through";

    go.SetActive(true);
    // The Button component itself stays enabled; with no image to hit, the press reaches the
    // collider for the second time.
    go.GetComponent<Image>()->SetEnabled(false);
    Tap(540, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindRecorder.downs, 2);
}

TEST_F(PointerFixture, PressingOffAndReleasingOnAButtonDoesNotClickButTheReleaseGoesToThePressed) {
    GameObject& button = Element("Button", 540, 960);
    MakeButton(button);
    GameObject& other = Element("Other", 200, 300);
    auto& recorder = other.AddComponent<PressRecorder>();
    Frames(200, 300, 540, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(recorder.downs, 1);
    EXPECT_EQ(recorder.ups, 1) << "released away from it, still told";

    // Pressed on the button, slid off and released elsewhere: no click.
    Frames(540, 960, 200, 300);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(recorder.downs, 1);

    // A canceled touch does not click.
    script.Push({{0, RawFinger::State::Down, {540, 960}}});
    // The finger ends without an Up, so the press is dropped although it never left the button.
    script.Push({{0, RawFinger::State::Canceled, {}}});
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerFixture, OnlyTheFirstTouchPresses) {
    GameObject& go = Element("Button", 540, 960);
    MakeButton(go);
    // Finger 0 rests off the button for all three frames, while finger 1 makes a full tap on it
    // that must not count.
    script.Push({{0, RawFinger::State::Down, {100, 100}}});
    script.Push({{0, RawFinger::State::Down, {100, 100}}, {1, RawFinger::State::Down, {540, 960}}});
    script.Push({{0, RawFinger::State::Down, {100, 100}}, {1, RawFinger::State::Up, {540, 960}}});
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    EXPECT_EQ(clicks, 0);
}

}  // namespace

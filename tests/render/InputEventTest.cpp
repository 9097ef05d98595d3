// Window callbacks turned into the game's pointer and visibility events.

#include <gtest/gtest.h>

#include "render/InputEvent.h"

namespace Vintrel::Render {
namespace {

using K = InputEventKind;

TEST(InputQueueTest, PrimaryButtonIsOneFingerInFramebufferPixelsFromTheBottom) {
    InputQueue q;
    q.SetSizes(270, 480, 540, 960);  // a screen with two pixels per window unit
    q.CursorMoved(10, 10);           // hovering is not a touch
    q.PrimaryButton(true, 10, 20);
    q.PrimaryButton(true, 10, 20);  // a repeated report is not a second finger
    q.CursorMoved(15, 30);
    q.PrimaryButton(false, 15, 30);
    q.CursorMoved(50, 50);
    const std::vector<InputEvent> expected = {
        {K::PointerDown, {20, 920}}, {K::PointerMove, {30, 900}}, {K::PointerUp, {30, 900}}};
    EXPECT_EQ(q.Events(), expected);
    q.Clear();
    EXPECT_TRUE(q.Events().empty());
}

TEST(InputQueueTest, LosingFocusOrIconifyingHidesOnceAndLiftsTheFinger) {
    InputQueue q;
    q.SetSizes(100, 100, 100, 100);
    q.PrimaryButton(true, 40, 60);
    q.FocusChanged(false);
    q.IconifiedChanged(true);  // already hidden
    q.FocusChanged(true);      // still iconified
    q.IconifiedChanged(false);
    q.CloseRequested();
    const std::vector<InputEvent> expected = {{K::PointerDown, {40, 40}},
                                              {K::PointerUp, {40, 40}},
                                              {K::Hidden, {}},
                                              {K::Shown, {}},
                                              {K::CloseRequested, {}}};
    EXPECT_EQ(q.Events(), expected);
}

}  // namespace
}  // namespace Vintrel::Render

/*
 * Compares the canvas rectangles of content and viewport to read a scroll position, and moves the
 * content to set one. Both rectangles are measured anew for a reading or a move, in the same
 * canvas units, so the only scroll state is the content's anchored position. With no content,
 * reads give 0 and moves do nothing.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>

#include "core/Mathf.h"
#include "host/Description.h"
#include "host/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Screen.h"

namespace Vintrel::Host {

void ScrollRect::Describe(Description<ScrollRect>& d) {
    d.Field("content", &ScrollRect::content);
    d.Field("viewport", &ScrollRect::viewport);
    d.Field("horizontal", &ScrollRect::horizontal);
    d.Field("vertical", &ScrollRect::vertical);
}

namespace {
Vector2 CanvasSize(const Component& c) {
    const Vector2 screen = ScreenSizeOf(c.world());
    const Canvas* canvas = c.gameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->Size(screen.x, screen.y) : screen;
}
}  // namespace

Rect ScrollRect::ViewRect() const {
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    return CanvasRectOf(view, CanvasSize(*this));
}

float ScrollRect::Normalized(int axis) const {
    if (!content)
        return 0;
    const Rect view = ViewRect();
    const Rect c = CanvasRectOf(content->gameObject(), CanvasSize(*this));
    const float range = axis == 0 ? c.width - view.width : c.height - view.height;
    if (range <= 0)
        return 0;
    // Content 300 wide whose left edge lies 50 left of a view 100 wide gives 50 / 200 = 0.25. The
    // result is not clamped, so content placed beyond its edges reads below 0 or above 1.
    const float offset = axis == 0 ? view.x - c.x : view.y - c.y;
    return offset / range;
}

void ScrollRect::SetNormalized(int axis, float value) {
    if (!content)
        return;
    const Rect view = ViewRect();
    const Rect c = CanvasRectOf(content->gameObject(), CanvasSize(*this));
    const float range = axis == 0 ? c.width - view.width : c.height - view.height;
    if (range <= 0)
        return;
    const float wantedMin = (axis == 0 ? view.x : view.y) - Mathf::Clamp01(value) * range;
    // The move is a difference between canvas positions, so it can be added to the anchored
    // position whatever the content's anchors and pivot are.
    const float shift = wantedMin - (axis == 0 ? c.x : c.y);
    Vector2 p = content->anchoredPosition();
    (axis == 0 ? p.x : p.y) += shift;
    content->SetAnchoredPosition(p);
}

void ScrollRect::ScrollBy(Vector2 delta) {
    if (!content)
        return;
    const Rect view = ViewRect();
    const Rect c = CanvasRectOf(content->gameObject(), CanvasSize(*this));
    // The content's low edge may go from where its high edge meets the view's high edge to
    // where the low edges meet (a content smaller than the view keeps its high edge there).
    const auto shift = [](float low, float size, float viewLow, float viewSize, float d) {
        const float least = viewLow + viewSize - size;
        // Keeps the upper bound from falling below the lower one, as std::clamp requires. Content
        // 300 high in a view from 0 to 100 may have its low edge from -200 to 0; content 60 high
        // gets 40 for both bounds.
        const float most = std::max(least, viewLow);
        return std::clamp(low + d, least, most) - low;
    };
    Vector2 p = content->anchoredPosition();
    if (horizontal)
        p.x += shift(c.x, c.width, view.x, view.width, delta.x);
    if (vertical)
        p.y += shift(c.y, c.height, view.y, view.height, delta.y);
    content->SetAnchoredPosition(p);
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalized(0, value.x);
    SetNormalized(1, value.y);
}

}  // namespace Vintrel::Host

#pragma once
// A scroll view: a viewport that shows part of a larger content rectangle. Scrolling moves the
// content's anchored position. A normalized position of 0 puts the content's left (bottom) edge
// at the viewport's, 1 its right (top) edge: vertical 1 shows the top of a list.
//
// A finger that presses inside the scroll view and moves drags the content along the axes the
// view scrolls, kept inside the viewport (InterfaceLayout does the dragging). The front end and
// the interface's presses clip the content to the viewport.

#include "host/Component.h"
#include "host/input/Vector2.h"
#include "host/ui/RectTransform.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class ScrollRect final : public ComponentOf<ScrollRect> {
public:
    static void Describe(Description<ScrollRect>& d);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;

    // 0 to 1 along each axis; 0 when the content is no larger than the viewport.
    float horizontalNormalizedPosition() const { return Normalized(0); }
    float verticalNormalizedPosition() const { return Normalized(1); }
    Vector2 normalizedPosition() const { return {Normalized(0), Normalized(1)}; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
    void SetNormalizedPosition(Vector2 value);
    // Moves the content by `delta` canvas units along the axes it scrolls, no further than its
    // edges allow: a list never leaves a gap at the viewport's top or bottom.
    void ScrollBy(Vector2 delta);
    // The viewport's rectangle in canvas units.
    Rect ViewRect() const;

private:
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
};

}  // namespace Vintrel::Host

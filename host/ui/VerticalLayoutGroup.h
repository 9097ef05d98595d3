#pragma once
// Lays the active children of its element out top to bottom, in child order: each child is
// pinned to the top left corner (anchors and its size kept), `spacing` apart, inside the
// padding. Children narrower than the room are placed by the horizontal part of
// childAlignment; a column shorter than the room by its vertical part. With
// childControlWidth children take the full inner width; with childControlHeight they share
// the inner height equally. With fitHeightToChildren the element's own height becomes the
// column's height plus the padding, growing around its pivot (a scroll view's content with its
// pivot at the top grows downwards with its rows).
//
// Layout runs in the interface's late phase every frame and at once through
// InterfaceLayout::ForceRebuildLayoutImmediate.

#include "host/Component.h"
#include "host/input/Vector2.h"
#include "host/ui/TextAnchor.h"

namespace Vintrel::Host {

template <class Owner>
class Description;
class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    template <class D>
    static void Describe(D& d) {
        d.Field("left", &RectOffset::left);
        d.Field("right", &RectOffset::right);
        d.Field("top", &RectOffset::top);
        d.Field("bottom", &RectOffset::bottom);
    }
};

class VerticalLayoutGroup final : public ComponentOf<VerticalLayoutGroup> {
public:
    static void Describe(Description<VerticalLayoutGroup>& d);

    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool fitHeightToChildren = false;

    // Places the children now, for a canvas of the given size (canvas units).
    void Layout(Vector2 canvasSize);
};

}  // namespace Vintrel::Host

/*
 * Stacks child rectangles in one pass over the element's current canvas rectangle. The first loop
 * settles the sizes and the column's height, which the vertical alignment needs before the first
 * row can be placed; the second pins and positions the rows. The element's own height is adjusted
 * last, from the height measured at the start.
 */
#include "host/ui/VerticalLayoutGroup.h"

#include <vector>

#include "host/Description.h"
#include "host/World.h"
#include "host/ui/RectTransform.h"

namespace Vintrel::Host {

void VerticalLayoutGroup::Describe(Description<VerticalLayoutGroup>& d) {
    d.Field("padding", &VerticalLayoutGroup::padding);
    d.Field("spacing", &VerticalLayoutGroup::spacing);
    d.Field("childAlignment", &VerticalLayoutGroup::childAlignment);
    d.Heading("Control Child Size");
    d.Field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
    d.Field("childControlHeight", &VerticalLayoutGroup::childControlHeight);
    d.Field("fitHeightToChildren", &VerticalLayoutGroup::fitHeightToChildren);
}

void VerticalLayoutGroup::Layout(Vector2 canvasSize) {
    const Rect own = CanvasRectOf(gameObject(), canvasSize);
    std::vector<RectTransform*> rows;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf())
            continue;
        if (auto* rt = o.GetComponent<RectTransform>())
            rows.push_back(rt);
    }
    const float innerWidth = own.width - padding.left - padding.right;
    const float innerHeight = own.height - padding.top - padding.bottom;
    // The empty case is split off because size() - 1 is unsigned and would wrap round. Three rows
    // 10 apart in an inner height of 200 have gaps of 20 and share (200 - 20) / 3 = 60 each.
    const float gaps = rows.empty() ? 0 : spacing * static_cast<float>(rows.size() - 1);
    const float sharedHeight =
        rows.empty() ? 0 : (innerHeight - gaps) / static_cast<float>(rows.size());

    // Sizes first: a child keeps the size it has now, whatever its anchors were.
    std::vector<Vector2> sizes;
    float column = gaps;
    for (RectTransform* rt : rows) {
        const Rect r = rt->RectWithin(own);
        Vector2 size{childControlWidth ? innerWidth : r.width,
                     childControlHeight ? sharedHeight : r.height};
        sizes.push_back(size);
        column += size.y;
    }
    const float free = innerHeight - column;
    // A column taller than the room starts at the top padding whatever the alignment, and runs
    // over at the bottom.
    float cursor = padding.top + (free > 0 ? free * VerticalFractionFromTop(childAlignment) : 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RectTransform& rt = *rows[i];
        const Vector2 size = sizes[i];
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.sizeDelta = size;
        const float x = padding.left + (innerWidth - size.x) * HorizontalFraction(childAlignment);
        // Converts the row's top left corner to its pivot, with y counted upwards from the
        // parent's top: cursor 10, height 40 and pivot 0.5 give y = -(10 + 20) = -30.
        rt.SetAnchoredPosition({x + rt.pivot.x * size.x, -(cursor + (1 - rt.pivot.y) * size.y)});
        cursor += size.y + spacing;
    }
    if (fitHeightToChildren) {
        if (auto* self = GetComponent<RectTransform>()) {
            // Adding the difference, not assigning the height, also suits anchors that stretch,
            // where sizeDelta is not the full height. With childControlHeight and at least one
            // row, the column already fills the inner height, so nothing changes.
            self->sizeDelta.y += column + padding.top + padding.bottom - own.height;
        }
    }
}

}  // namespace Vintrel::Host

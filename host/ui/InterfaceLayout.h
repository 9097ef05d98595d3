#pragma once
// The interface's world service: lays out every screen-space canvas in the late phase (canvas
// transforms, layout groups, element transforms) and answers pointer presses for the input
// service with the element under the finger.
//
// Presses: of the active canvases, those with a greater sort order are on top (among equal
// ones, the later created); inside a canvas an element drawn later is on top: a later sibling,
// or a child over its parent. The topmost active, enabled graphic with raycastTarget whose
// rectangle holds the point is hit; the press goes to the nearest active, enabled Button at or
// above it, else to the hit object itself.

#include <vector>

#include "host/WorldService.h"
#include "host/input/PointerRaycaster.h"

namespace Vintrel::Host {

class Canvas;
class InputService;
class RectTransform;

class InterfaceLayout final : public WorldService, public PointerRaycaster {
public:
    // Becomes the input service's interface raycaster.
    explicit InterfaceLayout(InputService& input);

    // Lays out the whole interface now, so that rectangles and element positions read in this
    // frame are current.
    void RebuildAll(World& world);
    // The same, called from a component: lays out the interface of the element's world.
    static void ForceRebuildLayoutImmediate(RectTransform& element);

    void LateUpdatePhase(World& world) override { RebuildAll(world); }
    GameObject* RaycastPointer(World& world, Vector2 screenPoint) override;

private:
    // Root canvases of active objects, bottom first in drawing order.
    static std::vector<Canvas*> CanvasesInDrawOrder(World& world);
};

}  // namespace Vintrel::Host

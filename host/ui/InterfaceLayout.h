#pragma once
// The interface's world service: lays out every screen-space canvas in the late phase (canvas
// transforms, layout groups, element transforms) and answers pointer presses for the input
// service with the element under the finger.
//
// Presses: of the active canvases, those with a greater sort order are on top (among equal
// ones, the later created); inside a canvas an element drawn later is on top: a later sibling,
// or a child over its parent. The topmost active, enabled graphic with raycastTarget whose
// rectangle holds the point is hit; the press goes to the nearest active, enabled Button at or
// above it, else to the hit object itself. Elements inside a scroll view are hit only inside its
// viewport.
//
// Drags: a press that lands inside a scroll view claims its finger from the game (the runner
// does not steer with it); once the finger has moved kDragThreshold pixels the press becomes a
// drag of the list (the element pressed gets no click) and the content follows the finger.

#include <cstdint>
#include <vector>

#include "core/Rect.h"
#include "host/Ref.h"
#include "host/WorldService.h"
#include "host/input/PointerRaycaster.h"
#include "host/input/Vector2.h"

namespace Vintrel::Host {

class Canvas;
class InputService;
class RectTransform;
class ScrollRect;
class VerticalLayoutGroup;

class InterfaceLayout final : public WorldService, public PointerRaycaster {
public:
    // Pixels a finger moves before its press becomes a drag of a scroll view's list.
    static constexpr float kDragThreshold = 12;

    // Becomes the input service's interface raycaster.
    explicit InterfaceLayout(InputService& input);

    // Lays out the whole interface now, so that rectangles and element positions read in this
    // frame are current.
    void RebuildAll(World& world);
    // The same from a first look at the scene, keeping nothing from an earlier layout (a
    // layout inside a layout, and tests comparing a kept layout with it).
    static void RebuildAllAfresh(World& world);
    // The same, called from a component: lays out the interface of the element's world.
    static void ForceRebuildLayoutImmediate(RectTransform& element);

    // After the input service: follows the finger that drags a scroll view.
    void InputPhase(World& world) override;
    void LateUpdatePhase(World& world) override { RebuildAll(world); }
    GameObject* RaycastPointer(World& world, Vector2 screenPoint) override;

private:
    InputService& input_;
    // The scroll view under the current press, its finger, and how far that finger has gone.
    Ref<ScrollRect> drag_;
    int dragFinger_ = -1;
    Vector2 dragTravel_;
    bool dragging_ = false;

    // What a layout visits, found by walking the canvases' trees: kept while the world's
    // structure (objects, components, activity, parents) and the canvases stay the same, so
    // that a frame lays out the elements without walking the trees and asking every object for
    // its components.
    struct Plan {
        std::uint64_t version = ~std::uint64_t{0};  // the world's structure version
        std::vector<Canvas*> canvases;              // root canvases, in drawing order
        // The objects of the active trees below the canvases, parents before children; each
        // gets the rectangle and pivot point (canvas units) that its children are placed in.
        struct Node {
            GameObject* object;
            RectTransform* rect;   // null: the object takes its parent's rectangle
            std::uint32_t parent;  // place in `nodes`; kNoParent for a root canvas
            bool canvas;
            Rect placedRect;
            Vector2 placedPivot;
            // Whether placedRect and placedPivot are from an earlier layout, and whether this
            // layout changed them (so that the children are placed again).
            bool placed = false;
            bool moved = true;
            // The element's fields as the last layout left them: while these, the parent's
            // rectangle and the transform stay the same, placing it again changes nothing.
            Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        };
        static constexpr std::uint32_t kNoParent = ~std::uint32_t{0};
        std::vector<Node> nodes;
        // The layout groups of the active trees, children's before their parents'.
        std::vector<VerticalLayoutGroup*> groups;
        // Per canvas, where its nodes and groups end.
        struct Part {
            std::size_t nodesEnd;
            std::size_t groupsEnd;
        };
        std::vector<Part> parts;
    };
    static void Make(World& world, const std::vector<Canvas*>& canvases, Plan& plan);
    static void CollectNodes(GameObject& o, std::uint32_t parent, std::vector<Plan::Node>& out);
    static void LayOut(World& world, std::vector<Canvas*>& canvases, Plan& plan);
    // Places one element (or passes its parent's rectangle on) as a walk of the tree would.
    static void Place(Plan::Node& node, const Plan::Node* parent, Vector2 size);
    // Root canvases of active objects, bottom first in drawing order, into `out`.
    static void CanvasesInDrawOrder(World& world, std::vector<Canvas*>& out);

    // Kept from frame to frame, so that a steady frame's layout allocates nothing.
    std::vector<Canvas*> canvases_;
    Plan plan_;
    bool rebuilding_ = false;  // a layout inside a layout looks afresh
};

}  // namespace Vintrel::Host

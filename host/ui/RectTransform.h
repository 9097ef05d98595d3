#pragma once
// The rectangle of an interface element, placed in its parent's rectangle by anchors:
//
//   anchorMin and anchorMax are fractions of the parent rectangle (0,0 bottom left, 1,1 top
//   right). Equal anchors pin a point; different ones stretch with the parent.
//   size     = (anchorMax - anchorMin) × parent size + sizeDelta
//   pivot point = parent min + lerp(anchorMin, anchorMax, pivot) × parent size
//                 + anchoredPosition
//   rect min = pivot point - pivot × size
//
// A canvas's own rectangle is the whole screen in canvas units; an object below a canvas
// without a RectTransform has its parent's rectangle. Rotation and scale of element transforms
// do not change rectangles.
//
// The interface service keeps the object's Transform in step: its local position is the pivot
// point relative to the parent's pivot point. A transform moved by other code (a tween, a
// reparenting that keeps the world position) is taken back into anchoredPosition at the next
// layout, so both views agree.

#include "core/Rect.h"
#include "core/Vector3.h"
#include "host/Component.h"
#include "host/input/Vector2.h"

namespace Vintrel::Host {

template <class Owner>
class Description;
class Canvas;

class RectTransform final : public ComponentOf<RectTransform> {
public:
    static void Describe(Description<RectTransform>& d);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // Offset of the pivot point from the anchors' reference point, canvas units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // This element's rectangle inside a parent rectangle (any common origin).
    Rect RectWithin(Rect parent) const;
    // The rectangle in canvas units from the canvas's bottom left corner, and in screen pixels.
    Rect GetCanvasRect(float screenWidth, float screenHeight) const;
    Rect GetScreenRect(float screenWidth, float screenHeight) const;
    // The nearest canvas at or above this element, or nullptr.
    Canvas* canvas() const;
    // The anchors' reference point in the parent's local space, given the parent's rectangle
    // and pivot point in canvas units.
    Vector2 AnchorReferenceIn(Rect parentRect, Vector2 parentPivot) const;

private:
    friend class InterfaceLayout;
    // The anchors' reference point in the parent's local space (origin at its pivot point).
    Vector2 AnchorReference(Vector2 canvasSize) const;

    // What the last layout wrote into the transform, to notice moves by other code. A copy
    // (an instantiated element) starts unsynced: the next layout places it from its anchored
    // position.
    struct LayoutSync {
        bool synced = false;
        Vector3 local;
        Ref<GameObject> parent;
        Vector2 anchorReference;  // anchors' reference point in the parent's local space
        LayoutSync() = default;
        LayoutSync(const LayoutSync&) {}
        LayoutSync& operator=(const LayoutSync&) = delete;
    };
    Vector2 anchoredPosition_;
    LayoutSync sync_;
};

// The rectangle of any object below a canvas, in canvas units from the canvas's bottom left.
Rect CanvasRectOf(const GameObject& object, Vector2 canvasSize);

}  // namespace Vintrel::Host

/*
 * Works out an element's rectangle by climbing from its object to the canvas and placing each
 * level in its parent's rectangle on the way back. The offset used at each level is the stored one
 * or, once a layout has synced the element, the one read back from a transform that has moved
 * since. sync_ ties the two together: the setter writes both, or drops the sync and leaves the
 * transform to the next layout.
 */
#include "host/ui/RectTransform.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/ui/Canvas.h"
#include "host/ui/Screen.h"

namespace Vintrel::Host {

Vector2 ScreenSizeOf(const World& world) {
    if (const auto* input = world.FindService<InputService>())
        return {static_cast<float>(input->screenWidth()),
                static_cast<float>(input->screenHeight())};
    return {static_cast<float>(InputService::kDefaultScreenWidth),
            static_cast<float>(InputService::kDefaultScreenHeight)};
}

void RectTransform::Describe(Description<RectTransform>& d) {
    d.Field("anchorMin", &RectTransform::anchorMin);
    d.Field("anchorMax", &RectTransform::anchorMax);
    d.Field("pivot", &RectTransform::pivot);
    d.Field("sizeDelta", &RectTransform::sizeDelta);
    d.Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

const GameObject* ParentOf(const GameObject& o) {
    const Transform* p = o.transform().parent();
    return p ? &p->gameObject() : nullptr;
}

// The pivot point of an object in canvas units: the origin of its children's local positions.
Vector2 PivotPointOf(const GameObject& o, Vector2 canvasSize) {
    // Children of a canvas count their local positions from its centre: on a canvas of 1080 by
    // 1920 that is (540, 960).
    if (o.GetComponent<Canvas>())
        return canvasSize * 0.5f;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        const Rect r = CanvasRectOf(o, canvasSize);
        return {r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
    }
    // Without a RectTransform the object has no pivot of its own and hands on its parent's origin,
    // as CanvasRectOf hands on the rectangle.
    const GameObject* parent = ParentOf(o);
    return parent ? PivotPointOf(*parent, canvasSize) : canvasSize * 0.5f;
}

Vector2 AnchorReference(const RectTransform& rt, const GameObject* parent, Vector2 canvasSize) {
    const Rect pr =
        parent ? CanvasRectOf(*parent, canvasSize) : Rect{0, 0, canvasSize.x, canvasSize.y};
    const Vector2 origin = parent ? PivotPointOf(*parent, canvasSize) : canvasSize * 0.5f;
    return rt.AnchorReferenceIn(pr, origin);
}

Vector2 CanvasSizeFor(const RectTransform& rt) {
    const Vector2 screen = ScreenSizeOf(rt.world());
    const Canvas* c = rt.canvas();
    return c ? c->Size(screen.x, screen.y) : screen;
}

}  // namespace

Vector2 RectTransform::AnchorReference(Vector2 canvasSize) const {
    // Host:: is needed: inside the class the plain name finds this method, which hides the free
    // function.
    return Host::AnchorReference(*this, ParentOf(gameObject()), canvasSize);
}

Vector2 RectTransform::AnchorReferenceIn(Rect parentRect, Vector2 parentPivot) const {
    // Take a parent at (40, 60), 1000 by 280, with its pivot point at (540, 60), and a child
    // stretched over it with a centred pivot: the reference is (540, 200) - (540, 60) = (0, 140).
    const Vector2 f = Lerp(anchorMin, anchorMax, pivot);
    return Vector2{parentRect.x + f.x * parentRect.width, parentRect.y + f.y * parentRect.height} -
           parentPivot;
}

Vector2 RectTransform::anchoredPosition() const {
    if (!sync_.synced)
        return anchoredPosition_;
    const Vector3 local = transform().localPosition();
    const GameObject* parent = ParentOf(gameObject());
    if (parent == sync_.parent.get() && parent) {
        // The transform has not moved, so the stored value is returned exactly; adding the
        // reference and subtracting it again could round.
        if (local == sync_.local)
            return anchoredPosition_;
        // Moved by other code: with a reference of (0, 140), a local position of (0, 150) reads as
        // (0, 10).
        return Vector2{local.x, local.y} - sync_.anchorReference;
    }
    // After a change of parent, or with no parent, the kept reference does not apply, so one is
    // worked out for the present place.
    return Vector2{local.x, local.y} - Host::AnchorReference(*this, parent, CanvasSizeFor(*this));
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition_ = position;
    if (sync_.synced && ParentOf(gameObject()) == sync_.parent.get()) {
        // Keep the transform in step at once, so world positions read in this frame agree.
        Vector3 local = transform().localPosition();
        local.x = sync_.anchorReference.x + position.x;
        local.y = sync_.anchorReference.y + position.y;
        transform().SetLocalPosition(local);
        // Recorded as well, or the next read would take this move for one made by other code.
        sync_.local = local;
    } else {
        // While the flag stood, anchoredPosition() would go on deriving its answer from the
        // transform and miss the value just stored.
        sync_.synced = false;  // the next layout writes the transform from this value
    }
}

Rect RectTransform::RectWithin(Rect parent) const {
    const Vector2 aMin{parent.x + anchorMin.x * parent.width,
                       parent.y + anchorMin.y * parent.height};
    const Vector2 aMax{parent.x + anchorMax.x * parent.width,
                       parent.y + anchorMax.y * parent.height};
    const Vector2 size = (aMax - aMin) + sizeDelta;
    const Vector2 pivotPoint = Lerp(aMin, aMax, pivot) + anchoredPosition();
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetCanvasRect(float screenWidth, float screenHeight) const {
    const Canvas* c = canvas();
    const Vector2 size =
        c ? c->Size(screenWidth, screenHeight) : Vector2{screenWidth, screenHeight};
    return CanvasRectOf(gameObject(), size);
}

Rect RectTransform::GetScreenRect(float screenWidth, float screenHeight) const {
    const Canvas* c = canvas();
    const float s = c ? c->ScaleFactor(screenWidth, screenHeight) : 1.0f;
    const Rect r = GetCanvasRect(screenWidth, screenHeight);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Rect CanvasRectOf(const GameObject& object, Vector2 canvasSize) {
    const Rect whole{0, 0, canvasSize.x, canvasSize.y};
    // A canvas ends the climb, even when it has a parent or a RectTransform: neither changes its
    // rectangle.
    if (object.GetComponent<Canvas>())
        return whole;
    const GameObject* parent = ParentOf(object);
    const Rect parentRect = parent ? CanvasRectOf(*parent, canvasSize) : whole;
    const auto* rt = object.GetComponent<RectTransform>();
    return rt ? rt->RectWithin(parentRect) : parentRect;
}

}  // namespace Vintrel::Host

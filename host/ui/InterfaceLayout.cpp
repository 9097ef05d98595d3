/*
 * Lays out the interface, scrolls lists under a dragging finger and finds the object under a
 * pointer. A layout pass gathers the root canvases in drawing order, flattens their active trees
 * into a Plan that is kept between passes, then runs the layout groups and places the elements,
 * parents before children. Each plan node remembers what it was last placed from, so unchanged
 * elements are skipped. InputPhase turns a press into a drag and then cancels the press;
 * RaycastPointer searches the canvases from the top one down.
 */
#include "host/ui/InterfaceLayout.h"

#include <algorithm>
#include <optional>

#include "core/SameBits.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace Vintrel::Host {

namespace {

template <class Fn>
void PostOrder(GameObject& o, Fn&& fn) {
    if (!o.activeSelf())
        return;
    for (Transform* child : o.transform().children())
        PostOrder(child->gameObject(), fn);
    fn(o);
}

// The part of `a` inside `b` (empty when they do not meet).
Rect Intersect(const Rect& a, const Rect& b) {
    // Two 100 by 100 squares at 0,0 and 80,50 meet in 20 by 50 at 80,50. Rectangles apart give a
    // negative extent, which becomes 0.
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pre-order over the active tree with the viewport clip in force at each object: everything
// below a scroll view is seen only inside its viewport.
template <class Fn>
void PreOrderClipped(GameObject& o, std::optional<Rect> clip, Fn&& fn) {
    if (!o.activeSelf())
        return;
    // Called with the clip from above, because a scroll view's own viewport limits only what lies
    // below it. Nested views narrow the clip further.
    fn(o, clip);
    if (const ScrollRect* view = o.GetComponent<ScrollRect>(); view && view->enabled()) {
        const Rect r = view->ViewRect();
        clip = clip ? Intersect(*clip, r) : r;
    }
    for (Transform* child : o.transform().children())
        PreOrderClipped(child->gameObject(), clip, fn);
}

}  // namespace

InterfaceLayout::InterfaceLayout(InputService& input) : input_(input) {
    input.SetInterfaceRaycaster(this);
}

void InterfaceLayout::InputPhase(World& world) {
    // Either test may hold alone: the view can go away while its finger is still tracked, and the
    // state then has to be reset here.
    if (drag_ || dragFinger_ >= 0) {
        const Touch* t = input_.FindTouch(dragFinger_);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled || !drag_ ||
            !drag_->isActiveAndEnabled()) {
            drag_.Reset();
            dragFinger_ = -1;
            dragging_ = false;
        } else if (t->phase == TouchPhase::Moved) {
            dragTravel_ += t->deltaPosition;
            const Vector2 screen = ScreenSizeOf(world);
            const Canvas* canvas = drag_->gameObject().GetComponentInParent<Canvas>();
            // Touch movement is in pixels and ScrollBy gets canvas units: at a scale factor of 2,
            // 10 pixels become 5 units.
            const float toCanvas = 1 / (canvas ? canvas->ScaleFactor(screen.x, screen.y) : 1);
            if (dragging_) {
                drag_->ScrollBy(t->deltaPosition * toCanvas);
            } else if (dragTravel_.x * dragTravel_.x + dragTravel_.y * dragTravel_.y >=
                       kDragThreshold * kDragThreshold) {
                // From here the press belongs to the list, and a button under the finger does not
                // click on release.
                dragging_ = true;
                input_.CancelPress();
                // The finger's whole way so far, so that the list does not lag behind it.
                drag_->ScrollBy(dragTravel_ * toCanvas);
            }
        }
    }
    if (dragFinger_ >= 0 || input_.touchCount() == 0)
        return;
    const Touch& touch = input_.GetTouch(0);
    GameObject* pressed = input_.pressedObject();
    if (touch.phase != TouchPhase::Began || !pressed)
        return;
    ScrollRect* view = pressed->GetComponentInParent<ScrollRect>();
    if (!view || !view->isActiveAndEnabled() || !view->content)
        return;
    // Only a candidate so far: dragging_ stays false until the travel reaches kDragThreshold
    // pixels, so a short press remains a click.
    drag_ = view;
    dragFinger_ = touch.fingerId;
    dragTravel_ = {};
    dragging_ = false;
    input_.ClaimPointer();
}

void InterfaceLayout::CanvasesInDrawOrder(World& world, std::vector<Canvas*>& roots) {
    // Only the canvases are visited; the buffer is the caller's, so this allocates nothing once
    // it has grown.
    world.FindObjectsOfType<Canvas>(roots);
    // A canvas below another one is laid out as part of the outer tree, so only outermost canvases
    // remain as roots.
    std::erase_if(roots, [](const Canvas* c) {
        const Transform* parent = c->transform().parent();
        const bool nested = parent && parent->gameObject().GetComponentInParent<Canvas>();
        return !c->enabled() || nested;
    });
    // Stable by sort order; an insertion sort, since there are few and std::stable_sort takes
    // a buffer from the heap.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        Canvas* c = roots[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders as found: 5, 3, 5, 4 becomes 3, 5, 5, 4 and
        // then 3, 4, 5, 5, the two fives never changing places.
        for (; j > 0 && roots[j - 1]->sortOrder > c->sortOrder; --j)
            roots[j] = roots[j - 1];
        roots[j] = c;
    }
}

void InterfaceLayout::Make(World& world, const std::vector<Canvas*>& canvases, Plan& plan) {
    plan.version = world.structureVersion();
    plan.canvases.assign(canvases.begin(), canvases.end());
    plan.nodes.clear();
    plan.groups.clear();
    plan.parts.clear();
    for (Canvas* canvas : canvases) {
        // Children's sizes settle before their parents' groups place them.
        PostOrder(canvas->gameObject(), [&](GameObject& o) {
            o.ForEachComponent<VerticalLayoutGroup>(
                [&](VerticalLayoutGroup& g) { plan.groups.push_back(&g); });
        });
        CollectNodes(canvas->gameObject(), Plan::kNoParent, plan.nodes);
        // End offsets into the shared lists: canvases with 3 and 2 nodes and with 1 and 0 groups
        // give 3,1 and 5,1.
        plan.parts.push_back({plan.nodes.size(), plan.groups.size()});
    }
}

void InterfaceLayout::CollectNodes(GameObject& o, std::uint32_t parent,
                                   std::vector<Plan::Node>& out) {
    if (!o.activeSelf())
        return;
    // An index, not a pointer, since push_back may move the nodes. A parent's index is lower than
    // its children's, which LayOut relies on.
    const auto self = static_cast<std::uint32_t>(out.size());
    Plan::Node node{};
    node.object = &o;
    node.rect = o.GetComponent<RectTransform>();
    node.parent = parent;
    node.canvas = o.GetComponent<Canvas>() != nullptr;
    out.push_back(node);
    for (Transform* child : o.transform().children())
        CollectNodes(child->gameObject(), self, out);
}

namespace {

bool SameBits(Vector2 a, Vector2 b) {
    return Vintrel::SameBits(a.x, b.x) && Vintrel::SameBits(a.y, b.y);
}
bool SameBits(const Rect& a, const Rect& b) {
    return Vintrel::SameBits(a.x, b.x) && Vintrel::SameBits(a.y, b.y) &&
           Vintrel::SameBits(a.width, b.width) && Vintrel::SameBits(a.height, b.height);
}

}  // namespace

void InterfaceLayout::Place(Plan::Node& node, const Plan::Node* parent, Vector2 size) {
    // Parents come before their children, and placing an element moves nothing above it, so
    // the rectangle and pivot point an element gets here are those CanvasRectOf would find for
    // it: each child starts from them instead of walking up to the canvas again.
    const Rect parentRect = parent ? parent->placedRect : Rect{0, 0, size.x, size.y};
    const Vector2 parentPivot = parent ? parent->placedPivot : size * 0.5f;
    const bool parentMoved = !parent || parent->moved;
    // An object that is neither a canvas nor has a RectTransform passes its parent's rectangle and
    // pivot point on to its children.
    Rect rect = parentRect;
    Vector2 pivotPoint = parentPivot;
    GameObject& o = *node.object;
    if (node.canvas) {
        rect = Rect{0, 0, size.x, size.y};
        pivotPoint = size * 0.5f;
    } else if (RectTransform* rt = node.rect) {
        // Placed from the same parent rectangle, fields and transform as last time, it would
        // be placed where it is (and its transform and anchored position kept as they are).
        if (node.placed && !parentMoved && rt->sync_.synced &&
            Vintrel::SameBits(rt->sync_.local, o.transform().localPosition()) &&
            SameBits(rt->anchoredPosition_, node.anchoredPosition) &&
            SameBits(rt->anchorMin, node.anchorMin) && SameBits(rt->anchorMax, node.anchorMax) &&
            SameBits(rt->pivot, node.pivot) && SameBits(rt->sizeDelta, node.sizeDelta)) {
            // The remembered rectangle still stands, and children may take the same shortcut.
            node.moved = false;
            return;
        }
        // Moves made by other code since the last layout become the anchored position.
        rt->anchoredPosition_ = rt->anchoredPosition();
        const Vector2 reference = rt->AnchorReferenceIn(parentRect, parentPivot);
        // Read from the transform so that z survives; only x and y are replaced.
        Vector3 local = o.transform().localPosition();
        local.x = reference.x + rt->anchoredPosition_.x;
        local.y = reference.y + rt->anchoredPosition_.y;
        o.transform().SetLocalPosition(local);
        // Records where layout put the element; the shortcut above compares it with the transform
        // to notice a move made in between.
        rt->sync_.synced = true;
        rt->sync_.local = local;
        rt->sync_.parent = o.transform().parent() ? &o.transform().parent()->gameObject() : nullptr;
        rt->sync_.anchorReference = reference;
        rect = rt->RectWithin(parentRect);
        // The pivot is a fraction of the rectangle: 0.5,1 in one at 100,200 sized 300 by 80 lies
        // at 250,280.
        pivotPoint = {rect.x + rt->pivot.x * rect.width, rect.y + rt->pivot.y * rect.height};
        node.anchorMin = rt->anchorMin;
        node.anchorMax = rt->anchorMax;
        node.pivot = rt->pivot;
        node.sizeDelta = rt->sizeDelta;
        node.anchoredPosition = rt->anchoredPosition_;
    }
    // Compares results, not inputs, so children can be skipped when changed fields lead to the
    // same rectangle and pivot point.
    node.moved =
        !node.placed || !SameBits(rect, node.placedRect) || !SameBits(pivotPoint, node.placedPivot);
    node.placed = true;
    node.placedRect = rect;
    node.placedPivot = pivotPoint;
}

void InterfaceLayout::LayOut(World& world, std::vector<Canvas*>& canvases, Plan& plan) {
    const Vector2 screen = ScreenSizeOf(world);
    CanvasesInDrawOrder(world, canvases);
    // The plan holds plain pointers to objects and components, so it has to be made again before
    // use once the structure or the canvas list differs.
    if (plan.version != world.structureVersion() || plan.canvases != canvases)
        Make(world, canvases, plan);
    std::size_t node = 0;
    std::size_t group = 0;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        const Vector2 size = canvas->Size(screen.x, screen.y);
        const float scale = canvas->ScaleFactor(screen.x, screen.y);
        Transform& root = canvas->transform();
        root.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
        root.SetRotation(Quaternion::Identity());
        root.SetLocalScale({scale, scale, scale});
        // Groups run before placing, so Place picks up what they changed. Testing enabled on each
        // pass means that switching a group needs no new plan.
        for (const std::size_t end = plan.parts[i].groupsEnd; group < end; ++group) {
            VerticalLayoutGroup& g = *plan.groups[group];
            if (g.enabled())
                g.Layout(size);
        }
        for (const std::size_t end = plan.parts[i].nodesEnd; node < end; ++node) {
            Plan::Node& n = plan.nodes[node];
            Place(n, n.parent == Plan::kNoParent ? nullptr : &plan.nodes[n.parent], size);
        }
    }
}

void InterfaceLayout::RebuildAll(World& world) {
    // A call made while a layout is running works on lists of its own, because remaking canvases_
    // or plan_ would pull them from under the outer loop.
    if (rebuilding_) {
        RebuildAllAfresh(world);
        return;
    }
    rebuilding_ = true;
    // The destructor clears the flag on an exception too; left set, it would send later calls down
    // the path that plans afresh.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rebuilding_};
    LayOut(world, canvases_, plan_);
}

void InterfaceLayout::RebuildAllAfresh(World& world) {
    std::vector<Canvas*> canvases;
    Plan plan;
    LayOut(world, canvases, plan);
}

void InterfaceLayout::ForceRebuildLayoutImmediate(RectTransform& element) {
    // Runs a whole layout pass rather than the element's part alone, and does nothing without the
    // service.
    if (auto* layout = element.world().FindService<InterfaceLayout>())
        layout->RebuildAll(element.world());
}

GameObject* InterfaceLayout::RaycastPointer(World& world, Vector2 point) {
    const Vector2 screen = ScreenSizeOf(world);
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(world, canvases);
    // From the last drawn canvas back: the first with a hit decides, and lower ones are not
    // searched.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        const Vector2 size = canvas.Size(screen.x, screen.y);
        const float scale = canvas.ScaleFactor(screen.x, screen.y);
        GameObject* hit = nullptr;
        PreOrderClipped(
            canvas.gameObject(), std::nullopt, [&](GameObject& o, std::optional<Rect> clip) {
                // The clip is in canvas units, so the pixel point is divided by the scale: 300,100
                // at scale 2 tests 150,50.
                if (clip && !clip->Contains(point.x / scale, point.y / scale))
                    return;
                for (Graphic* g : o.GetComponents<Graphic>()) {
                    if (!g->raycastTarget || !g->isActiveAndEnabled())
                        continue;
                    const Rect r = CanvasRectOf(o, size);
                    const Rect px{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
                    if (px.Contains(point.x, point.y)) {
                        hit = &o;  // later in drawing order wins
                        break;
                    }
                }
            });
        if (!hit)
            continue;
        // Climbs to the nearest enabled button, so a label or icon acts for it. Disabled buttons
        // are passed over, and the canvas object is the last one looked at.
        for (Transform* t = &hit->transform(); t; t = t->parent()) {
            for (Button* b : t->gameObject().GetComponents<Button>()) {
                if (b->isActiveAndEnabled())
                    return &t->gameObject();
            }
            if (&t->gameObject() == &canvas.gameObject())
                break;
        }
        // A graphic with no button above it still takes the pointer and so covers the canvases
        // behind.
        return hit;
    }
    return nullptr;
}

}  // namespace Vintrel::Host

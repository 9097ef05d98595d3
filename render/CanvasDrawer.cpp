/*
 * Turns the active canvases of a world into a flat list of images and texts in framebuffer pixels.
 * Build first gathers the root canvases and the button tints, sorts the canvases, then lets
 * AddTree walk each one and append items through NextItem. The canvas size and scale are members
 * set before each walk, so AddTree is only valid from inside Build. The list from the last frame
 * is overwritten in place and its unused tail cut off at the end.
 */
#include "render/CanvasDrawer.h"

#include <algorithm>

#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "render/RichText.h"

namespace Vintrel::Render {

namespace {

HorizontalAlign HorizontalOf(Host::TextAnchor a) {
    const float f = Host::HorizontalFraction(a);
    return f < 0.25f   ? HorizontalAlign::Left
           : f > 0.75f ? HorizontalAlign::Right
                       : HorizontalAlign::Center;
}

VerticalAlign VerticalOf(Host::TextAnchor a) {
    const float f = Host::VerticalFractionFromTop(a);
    return f < 0.25f   ? VerticalAlign::Top
           : f > 0.75f ? VerticalAlign::Bottom
                       : VerticalAlign::Middle;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Pressed buttons darken; buttons that do not click fade.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.75f, 0.75f, 0.75f, 0.5f};

// A canvas below another one is drawn when AddTree walks its ancestor; collecting it as well would
// draw it twice. The search starts at the parent to leave the canvas itself out.
bool IsRootCanvas(const Host::Canvas& c) {
    const Host::Transform* parent = c.transform().parent();
    return c.isActiveAndEnabled() &&
           (!parent || !parent->gameObject().GetComponentInParent<Host::Canvas>());
}

}  // namespace

// Resets the optional fields only. The caller must set kind, rect, color and clip, and for texts
// the font size and alignments, or a value from an earlier frame shows through. Finish with the
// returned reference before the next call, which may grow the vector and move the items.
CanvasItem& CanvasDrawer::NextItem(DrawList& out) {
    // Items are overwritten in place so that their strings keep their capacity.
    if (count_ == out.canvas.size())
        out.canvas.emplace_back();
    CanvasItem& item = out.canvas[count_++];
    item.texture = {};
    item.fillAmount = 1;
    item.fillMethod = FillMethod::Horizontal;
    item.bold = false;
    item.wrap = false;
    item.outlineWidth = 0;
    item.text.clear();
    return item;
}

// The first entry wins if several buttons share a graphic. White leaves a colour unchanged in
// Multiply, so untinted graphics need no special case.
Color CanvasDrawer::TintOf(const Host::Graphic& g) const {
    for (const auto& [graphic, tint] : tints_) {
        if (graphic == &g)
            return tint;
    }
    return Color::White();
}

// Tints are gathered before anything is drawn because a button can target a graphic that AddTree
// reaches before the button itself.
void CanvasDrawer::Build(Host::World& world, const ScreenMapping& screen, DrawList& out) {
    out.canvasSettings = {static_cast<float>(screen.framebufferWidth),
                          static_cast<float>(screen.framebufferHeight)};
    canvases_.clear();
    tints_.clear();
    world.ForEachObject([&](Host::GameObject& o) {
        if (!o.activeInHierarchy())
            return true;
        for (const auto& c : o.components()) {
            if (auto* canvas = dynamic_cast<Host::Canvas*>(c.get());
                canvas && IsRootCanvas(*canvas))
                canvases_.push_back(canvas);
            if (auto* button = dynamic_cast<Host::Button*>(c.get())) {
                if (!button->isActiveAndEnabled() || !button->targetGraphic)
                    continue;
                if (!button->interactable)
                    tints_.emplace_back(button->targetGraphic.get(), kDisabledTint);
                else if (button->isPressed())
                    tints_.emplace_back(button->targetGraphic.get(), kPressedTint);
            }
        }
        return true;
    });
    // Few canvases, and std::stable_sort would allocate its buffer every frame: insertion sort,
    // which keeps creation order among equal sort orders.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    }
    count_ = 0;
    for (Host::Canvas* canvas : canvases_) {
        canvasSize_ = canvas->Size(screen.screenWidth, screen.screenHeight);
        // Canvas units to screen pixels, then to framebuffer pixels. With a 540 wide framebuffer
        // for a 1080 wide screen the second factor is 0.5, so a scale factor of 2 gives one
        // framebuffer pixel per unit.
        pixelsPerUnit_ = canvas->ScaleFactor(screen.screenWidth, screen.screenHeight) *
                         screen.FramebufferPerScreen();
        AddTree(canvas->gameObject(), out, std::nullopt);
    }
    // Drops what an earlier, longer frame left behind: after 10 items last time and 7 now, the
    // last 3 go.
    out.canvas.erase(out.canvas.begin() + static_cast<std::ptrdiff_t>(count_), out.canvas.end());
}

// Appends the object's own graphics, then recurses into its children, so children land on top.
// Checking activeSelf is enough: Build starts from objects active in the hierarchy, and an
// inactive parent ends the walk.
void CanvasDrawer::AddTree(Host::GameObject& object, DrawList& out,
                           const std::optional<Rect>& clip) {
    if (!object.activeSelf())
        return;
    bool hasGraphic = false;
    for (const auto& c : object.components()) {
        hasGraphic = hasGraphic || dynamic_cast<Host::Graphic*>(c.get());
    }
    // Plain containers skip the rectangle computation, but their children are still visited below.
    if (hasGraphic) {
        const Rect r = Host::CanvasRectOf(object, canvasSize_);
        const Rect px{r.x * pixelsPerUnit_, r.y * pixelsPerUnit_, r.width * pixelsPerUnit_,
                      r.height * pixelsPerUnit_};
        for (const auto& c : object.components()) {
            if (!c->enabled())
                continue;
            if (auto* image = dynamic_cast<Host::Image*>(c.get())) {
                CanvasItem& item = NextItem(out);
                item.clip = clip;
                item.kind = CanvasItemKind::Image;
                item.rect = px;
                item.color = Multiply(image->color, TintOf(*image));
                if (const Host::Sprite* sprite = image->sprite.get())
                    item.texture = resources_.TextureOf(*sprite);
                if (image->type == Host::ImageType::Filled) {
                    item.fillAmount = image->drawnFillAmount();
                    switch (image->fillMethod) {
                        case Host::FillMethod::Horizontal:
                            item.fillMethod = FillMethod::Horizontal;
                            break;
                        case Host::FillMethod::Vertical:
                            item.fillMethod = FillMethod::Vertical;
                            break;
                        case Host::FillMethod::Radial360:
                            item.fillMethod = FillMethod::Radial360;
                            break;
                    }
                }
            } else if (auto* text = dynamic_cast<Host::Text*>(c.get())) {
                CanvasItem& item = NextItem(out);
                item.clip = clip;
                item.kind = CanvasItemKind::Text;
                item.rect = px;
                item.color = text->color;
                item.bold = text->fontStyle == Host::FontStyle::Bold;
                if (text->richText) {
                    const RichTextStyle style = StripRichText(text->text, scratch_);
                    item.text.assign(scratch_);
                    item.bold = style.bold || item.bold;
                    // A colour from the markup replaces the text's own red, green and blue, yet
                    // still fades with it: alpha 1 in the markup and 0.5 on the text give 0.5.
                    if (style.color)
                        item.color = {style.color->r, style.color->g, style.color->b,
                                      style.color->a * text->color.a};
                } else {
                    item.text.assign(text->text);
                }
                item.color = Multiply(item.color, TintOf(*text));
                item.fontSize = text->fontSize * pixelsPerUnit_;
                if (text->outlineWidth > 0) {
                    // The rim fades and tints with the text it belongs to.
                    item.outlineWidth = text->outlineWidth * pixelsPerUnit_;
                    item.outlineColor = Multiply(text->outlineColor, TintOf(*text));
                    // Uses the text's own alpha, since item.color already holds the tint and would
                    // apply it twice. An opaque rim on a half-faded text of a disabled button ends
                    // at 1 * 0.5 * 0.5 = 0.25.
                    item.outlineColor.a *= text->color.a;
                }
                item.horizontalAlign = HorizontalOf(text->alignment);
                item.verticalAlign = VerticalOf(text->alignment);
                item.wrap = true;
            }
        }
    }
    // Everything below a scroll view shows only inside its viewport.
    std::optional<Rect> inner = clip;
    // Only the children get the narrower clip; the view's own graphics were added above with the
    // outer one. A disabled view passes the outer clip on unchanged.
    if (const auto* view = object.GetComponent<Host::ScrollRect>(); view && view->enabled()) {
        const Rect r = view->ViewRect();
        Rect px{r.x * pixelsPerUnit_, r.y * pixelsPerUnit_, r.width * pixelsPerUnit_,
                r.height * pixelsPerUnit_};
        if (clip) {
            const float x0 = std::max(px.x, clip->x), y0 = std::max(px.y, clip->y);
            const float x1 = std::min(px.xMax(), clip->xMax());
            const float y1 = std::min(px.yMax(), clip->yMax());
            // Nested views show only their overlap: 0 to 100 with 80 to 140 leaves x 80, width 20.
            // Without overlap, as for 0 to 100 with 120 to 140, the width would be -20 and is held
            // at 0. The result stays a set, empty clip, whereas nullopt would mean the whole
            // canvas.
            px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        inner = px;
    }
    for (Host::Transform* child : object.transform().children())
        AddTree(child->gameObject(), out, inner);
}

}  // namespace Vintrel::Render

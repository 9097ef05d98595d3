#pragma once
// The interface layer of a frame: every active screen canvas, lower sort order first, its
// elements in drawing order (a parent before its children, siblings in order), as canvas items
// in framebuffer pixels. Images keep their fill, texts their alignment and size, and a button
// tints its target graphic while pressed or not interactable.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/input/Vector2.h"
#include "render/DrawList.h"
#include "render/SceneResources.h"

namespace Vintrel::Host {
class Button;
class Canvas;
class GameObject;
class Graphic;
class World;
}  // namespace Vintrel::Host

namespace Vintrel::Render {

// The framebuffer and the game's screen, which has the same shape in its own pixels.
struct ScreenMapping {
    int framebufferWidth = 540, framebufferHeight = 960;
    float screenWidth = 1080, screenHeight = 1920;
    float FramebufferPerScreen() const {
        return static_cast<float>(framebufferWidth) / screenWidth;
    }
};

class CanvasDrawer {
public:
    explicit CanvasDrawer(SceneResources& resources) : resources_(resources) {}

    // Replaces out.canvas and out.canvasSettings (canvas pixels are framebuffer pixels).
    void Build(Host::World& world, const ScreenMapping& screen, DrawList& out);

private:
    // `clip`: the viewport of the scroll views above, in canvas pixels (none: the whole canvas).
    void AddTree(Host::GameObject& object, DrawList& out, const std::optional<Rect>& clip);
    CanvasItem& NextItem(DrawList& out);
    Color TintOf(const Host::Graphic& g) const;

    SceneResources& resources_;
    std::vector<Host::Canvas*> canvases_;
    std::vector<std::pair<const Host::Graphic*, Color>> tints_;
    // Of the canvas being drawn: its size in canvas units, framebuffer pixels per unit.
    Host::Vector2 canvasSize_;
    float pixelsPerUnit_ = 1;
    std::size_t count_ = 0;
    std::string scratch_;
};

}  // namespace Vintrel::Render

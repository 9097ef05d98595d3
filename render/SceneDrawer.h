#pragma once
// Fills a frame's DrawList from a world: the main camera, the light, every drawn mesh, line,
// particle and world text, then the interface canvases on top. Keep one drawer and one list
// for the whole run: their buffers are reused, so a steady frame allocates nothing.

#include "render/CanvasDrawer.h"
#include "render/DrawList.h"
#include "render/SceneResources.h"

namespace Vintrel::Host {
class Camera;
class World;
class GameObject;
}  // namespace Vintrel::Host

namespace Vintrel::Render {

class SceneDrawer {
public:
    explicit SceneDrawer(SceneResources& resources) : resources_(resources), canvas_(resources) {}

    void Build(Host::World& world, const ScreenMapping& screen, DrawList& out);

    // The scene's light: from above and a little behind the runner, with a soft fill.
    static DirectionalLight Light();

private:
    void AddObject(Host::GameObject& object, DrawList& out);

    SceneResources& resources_;
    CanvasDrawer canvas_;
    std::size_t lineCount_ = 0, labelCount_ = 0;
    const Host::Camera* camera_ = nullptr;  // the main camera found in this frame's pass
};

}  // namespace Vintrel::Render

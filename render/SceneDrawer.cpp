/*
 * Translates the active objects of a world into the draw records of one frame. Build resets the
 * per-frame state, sends each active object through AddObject, then copies the chosen camera,
 * trims the reused lists and lets the canvas drawer add its part. The camera is copied after the
 * walk because a later object may hold one of greater depth. lineCount_ and labelCount_ tell how
 * many entries of the lists belong to the current frame.
 */
#include "render/SceneDrawer.h"

#include "host/World.h"
#include "host/media/Camera.h"
#include "host/media/LineRenderer.h"
#include "host/media/Material.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "host/media/ParticleSystem.h"
#include "host/ui/TextLabel.h"

namespace Vintrel::Render {

DirectionalLight SceneDrawer::Light() {
    DirectionalLight light;
    light.direction = {-0.35f, -1, 0.5f};
    light.color = {0.6f, 0.59f, 0.56f, 1};
    light.ambient = {0.5f, 0.51f, 0.55f, 1};
    return light;
}

void SceneDrawer::Build(Host::World& world, const ScreenMapping& screen, DrawList& out) {
    // Meshes and particles are emptied and refilled, while lines and labels just have their
    // counters rewound; their old entries stay until they are overwritten or trimmed below.
    out.meshes.clear();
    out.particles.clear();
    lineCount_ = 0;
    labelCount_ = 0;
    camera_ = nullptr;
    out.light = Light();
    world.ForEachObject([&](Host::GameObject& o) {
        if (o.activeInHierarchy())
            AddObject(o, out);
        return true;
    });
    // When the pass finds no enabled camera, this block leaves out.camera as the caller passed it.
    if (camera_) {
        const Host::Transform& t = camera_->transform();
        out.camera.position = t.position();
        out.camera.rotation = t.rotation();
        out.camera.verticalFov = camera_->fieldOfView;
        out.camera.nearPlane = camera_->nearClipPlane;
        out.camera.farPlane = camera_->farClipPlane;
        out.camera.clearColor = camera_->backgroundColor;
        out.camera.clearColor.a = 1;
    }
    // Lines and labels are overwritten in place so that their buffers keep their capacity.
    out.lines.erase(out.lines.begin() + static_cast<std::ptrdiff_t>(lineCount_), out.lines.end());
    // With three labels in the last frame and two in this one, entries 0 and 1 were overwritten
    // and the third is erased here.
    out.labels.erase(out.labels.begin() + static_cast<std::ptrdiff_t>(labelCount_),
                     out.labels.end());
    canvas_.Build(world, screen, out);
}

// Lines, particles and labels are emitted as they are met, but a mesh needs both a filter and a
// renderer, which may come in either order, so those two are remembered and joined after the loop.
// If an object has several of one kind, the last enabled one is used.
void SceneDrawer::AddObject(Host::GameObject& object, DrawList& out) {
    Host::MeshFilter* filter = nullptr;
    const Host::MeshRenderer* meshRenderer = nullptr;
    for (const auto& c : object.components()) {
        if (!c->enabled())
            continue;
        Host::Component* component = c.get();
        if (auto* camera = dynamic_cast<Host::Camera*>(component)) {
            // The same choice as Camera::Main: the greatest depth, the first found on a tie.
            if (!camera_ || camera->depth > camera_->depth)
                camera_ = camera;
        } else if (auto* f = dynamic_cast<Host::MeshFilter*>(component)) {
            filter = f;
        } else if (auto* r = dynamic_cast<Host::MeshRenderer*>(component)) {
            meshRenderer = r;
        } else if (auto* line = dynamic_cast<Host::LineRenderer*>(component)) {
            // This test comes before a slot is taken: skipping later would count an entry that
            // still holds an older frame's points.
            if (line->positions.size() < 2)
                continue;
            if (lineCount_ == out.lines.size())
                out.lines.emplace_back();
            LineStrip& strip = out.lines[lineCount_++];
            strip.points.clear();
            for (const Vector3& p : line->positions)
                strip.points.push_back(line->useWorldSpace ? p
                                                           : object.transform().TransformPoint(p));
            strip.width = line->width;
            strip.color = line->color;
        } else if (auto* particles = dynamic_cast<Host::ParticleSystem*>(component)) {
            for (const auto& p : particles->particles())
                out.particles.push_back({p.position, p.size, p.color});
        } else if (auto* label = dynamic_cast<Host::TextLabel*>(component)) {
            if (label->text.empty())
                continue;
            if (labelCount_ == out.labels.size())
                out.labels.emplace_back();
            // The entry may come from an earlier frame, so a field that is not assigned here would
            // keep its old value. Anything new that varies between labels must be set here too.
            WorldText& text = out.labels[labelCount_++];
            text.text.assign(label->text);
            text.position = object.transform().position();
            // The label grows with its object's vertical scale: font size 2 under a scale of 1.5
            // gives 3.
            text.size = label->fontSize * object.transform().lossyScale().y;
            text.color = label->color;
            text.bold = true;
            text.alwaysOnTop = false;
            text.minScreenSize = label->minScreenSize;
            text.outlineWidth = label->outlineWidth;
            text.outlineColor = label->outlineColor;
            // Fades the outline together with the text: an outline alpha of 0.5 on a label at 0.4
            // gives 0.2. The colour was freshly copied on the line above, so the factor does not
            // build up over frames.
            text.outlineColor.a *= label->color.a;
        }
    }
    if (!filter || !meshRenderer)
        return;
    const MeshHandle mesh = resources_.MeshOf(*filter);
    // An empty handle covers both a filter without a mesh and a mesh whose upload was refused; no
    // instance is added for either.
    if (!mesh)
        return;
    MeshInstance& m = out.meshes.emplace_back();
    m.mesh = mesh;
    const Host::Transform& t = object.transform();
    m.position = t.position();
    m.rotation = t.rotation();
    m.scale = t.lossyScale();
    // Without a material the instance keeps the default colour, texture and offset of
    // MeshInstance.
    if (const Host::Material* material = meshRenderer->drawnMaterial()) {
        m.color = material->color;
        m.texture = resources_.TextureOf(*material);
        m.textureOffset = {material->mainTextureOffset.x, material->mainTextureOffset.y};
    }
}

}  // namespace Vintrel::Render

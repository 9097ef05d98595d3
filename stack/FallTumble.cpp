/*
 * Builds a separate copy of a cone's active meshes at the cone's world pose, then tweens that copy
 * down and to one side. The cone is only read, so its own removal can go on independently. Both
 * tweens and the delayed destroy share one duration, so the copy goes as its motion ends.
 */
#include "stack/FallTumble.h"

#include "host/TweenScheduler.h"
#include "host/World.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"

namespace Vintrel::Gameplay::Pilewind {

namespace {

// Copies the active meshes under `from` into children of `to`, keeping local placement.
void CopyMeshes(Host::World& world, const Host::Transform& from, Host::Transform& to) {
    // The walk starts at the children, so a mesh on `from` itself is not copied.
    for (const Host::Transform* child : from.children()) {
        const Host::GameObject& source = child->gameObject();
        // Skipping an inactive child also skips everything below it.
        if (!source.activeSelf())
            continue;
        Host::GameObject& copy = world.CreateObject(source.name(), &to);
        copy.transform().SetLocalPosition(child->localPosition());
        copy.transform().SetLocalRotation(child->localRotation());
        copy.transform().SetLocalScale(child->localScale());
        const auto* filter = source.GetComponent<Host::MeshFilter>();
        const auto* renderer = source.GetComponent<Host::MeshRenderer>();
        if (filter && renderer && filter->sharedMesh) {
            copy.AddComponent<Host::MeshFilter>().sharedMesh = filter->sharedMesh;
            auto& r = copy.AddComponent<Host::MeshRenderer>();
            const Host::Material* drawn = renderer->drawnMaterial();
            if (drawn && drawn == renderer->sharedMaterial.get()) {
                r.SetSharedMaterial(renderer->sharedMaterial.get());
            } else if (drawn) {
                // The cone's own instance goes with the cone; the stand-in keeps its look.
                r.material().color = drawn->color;
                r.material().mainTexture = drawn->mainTexture;
            }
        }
        // Recurses even when the child has no mesh, because its copy still carries the placement
        // its descendants are relative to.
        CopyMeshes(world, *child, copy.transform());
    }
}

}  // namespace

Host::GameObject& SpawnFallTumble(Host::World& world, const Host::GameObject& cone, float side) {
    const Host::Transform& t = cone.transform();
    Host::GameObject& root = world.CreateObject(cone.name() + " (falling)");
    root.transform().SetPosition(t.position());
    root.transform().SetRotation(t.rotation());
    // The copy is not under the cone's parent, so it takes the cone's combined world scale as its
    // local scale.
    root.transform().SetLocalScale(t.lossyScale());
    CopyMeshes(world, t, root.transform());
    auto& tweens = world.tweens();
    const Vector3 p = t.position();
    // From (0, 1, 10) with side +1 the target is (1.2, -2, 10.6); side -1 mirrors only x, to -1.2.
    tweens.Move(root.transform(), {p.x + side * 1.2f, p.y - 3, p.z + 0.6f}, kTumbleSeconds)
        .SetEase(Host::Ease::InQuad);
    tweens.LocalRotate(root.transform(), {80, 0, -side * 160}, kTumbleSeconds);
    world.Destroy(root, kTumbleSeconds);
    return root;
}

}  // namespace Vintrel::Gameplay::Pilewind

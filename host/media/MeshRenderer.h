#pragma once
// Draws the object's mesh with a material. `sharedMaterial` is the asset shared with every
// renderer that uses it; `material()` gives this renderer its own instance on first use, so
// changing its colour or texture offset changes only this object.

#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/media/Material.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class MeshRenderer final : public ComponentOf<MeshRenderer> {
public:
    static void Describe(Description<MeshRenderer>& d);
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    Ref<Material> sharedMaterial;  // described as "material"

    // This renderer's own material, copied from the shared one on first use (a white material
    // when none is set).
    Material& material();
    // Draws with `m` from now on and counts it as this renderer's own: material() returns it
    // without copying. Instances made earlier stay alive with the renderer, so a caller may
    // keep one and give it back later.
    void SetMaterial(Material& m);
    // Draws with a shared material; material() will copy it on next use.
    void SetSharedMaterial(Material* m);
    // What the front end draws: the own instance, else the shared material (may be nullptr).
    const Material* drawnMaterial() const {
        return current_ ? current_.get() : sharedMaterial.get();
    }

private:
    std::vector<std::unique_ptr<Material>> instances_;  // made by material()
    Ref<Material> current_;  // an instance, or a material given through SetMaterial
};

}  // namespace Vintrel::Host

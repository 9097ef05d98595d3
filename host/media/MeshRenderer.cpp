/*
 * Decides which material a renderer draws: a shared one until `material()` is first called, then
 * an instance it owns. `current_` carries that state. `material()` fills it, `SetMaterial` points
 * both references at one material, and `SetSharedMaterial` clears it, so the next `material()`
 * copies again.
 */
#include "host/media/MeshRenderer.h"

#include "host/Description.h"

namespace Vintrel::Host {

void MeshRenderer::Describe(Description<MeshRenderer>& d) {
    d.Field("material", &MeshRenderer::sharedMaterial);
}

// A copy of a renderer that drew its own instance draws its own copy of that instance.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf(other), sharedMaterial(other.sharedMaterial), current_(other.current_) {
    // A `current_` that matches no entry here was given through `SetMaterial` and stays shared
    // with the original.
    for (const auto& instance : other.instances_) {
        if (other.current_ == instance.get()) {
            instances_.push_back(instance->Copy());
            current_ = instances_.back().get();
        }
    }
}

Material& MeshRenderer::material() {
    if (!current_) {
        instances_.push_back(sharedMaterial ? sharedMaterial->Copy()
                                            : std::make_unique<Material>());
        current_ = instances_.back().get();
    }
    return *current_;
}

void MeshRenderer::SetMaterial(Material& m) {
    current_ = &m;
    sharedMaterial = &m;
}

void MeshRenderer::SetSharedMaterial(Material* m) {
    sharedMaterial = m;
    current_.Reset();
}

}  // namespace Vintrel::Host

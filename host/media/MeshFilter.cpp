#include "host/media/MeshFilter.h"

#include "host/Description.h"

namespace Vintrel::Host {

void MeshFilter::Describe(Description<MeshFilter>& d) {
    d.Field("mesh", &MeshFilter::sharedMesh);
}

// A copy of an object that had its own mesh gets its own mesh too: the original's copy dies
// with the original.
MeshFilter::MeshFilter(const MeshFilter& other) : ComponentOf(other), sharedMesh(other.sharedMesh) {
    if (other.own_) {
        own_ = other.own_->Copy();
        sharedMesh = own_.get();
    }
}

Mesh& MeshFilter::mesh() {
    if (!own_) {
        if (!sharedMesh)
            throw MissingReferenceError("the mesh filter has no mesh");
        own_ = sharedMesh->Copy();
        sharedMesh = own_.get();
    }
    return *own_;
}

void MeshFilter::SetMesh(Mesh* mesh) {
    sharedMesh = mesh;
    if (own_.get() != mesh)
        own_.reset();
}

}  // namespace Vintrel::Host

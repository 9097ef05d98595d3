#pragma once
// Which mesh an object shows. `sharedMesh` is the asset as loaded, shared by every object that
// uses it; `mesh()` gives this object its own copy on first use, so changing it changes only
// this object.

#include <memory>

#include "host/Component.h"
#include "host/media/Mesh.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class MeshFilter final : public ComponentOf<MeshFilter> {
public:
    static void Describe(Description<MeshFilter>& d);
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);

    Ref<Mesh> sharedMesh;  // described as "mesh"

    // This object's own copy (made from the shared mesh on first use); throws
    // MissingReferenceError when there is no mesh at all.
    Mesh& mesh();
    // Shows another mesh (shared); this object's own copy, if any, is dropped.
    void SetMesh(Mesh* mesh);
    bool hasOwnMesh() const { return own_ != nullptr; }

private:
    std::unique_ptr<Mesh> own_;
};

}  // namespace Vintrel::Host

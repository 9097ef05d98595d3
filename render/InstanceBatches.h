#pragma once
// Groups a draw list's lit meshes into runs that share a mesh and a texture, so that each run is
// one instanced draw, and lays out the per-instance values the lit program reads.

#include <cstdint>
#include <span>
#include <vector>

#include "render/DrawList.h"

namespace Vintrel::Render {

// What the lit program reads per instance, as the instance buffer holds it.
struct InstanceData {
    float model[16];  // column-major
    float normal[9];  // column-major inverse transpose of the model's rotation and scale
    float color[4];
    float uvOffset[2];
};

// Instances [first, first + count) of the instance data, drawn with one mesh and texture.
struct InstanceRun {
    MeshHandle mesh;
    TextureHandle texture;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Orders indices into `meshes` by mesh, then texture, then their place in the list, so that
// equal ones sit together and draw in the order the list gave them.
void SortByMeshAndTexture(std::span<const MeshInstance> meshes, std::vector<std::uint32_t>& order);

// Appends the instance data of meshes[order[i]], in order, and one run for each stretch of
// neighbours sharing mesh and texture. Does not allocate once the vectors have the capacity.
void AppendRuns(std::span<const MeshInstance> meshes, std::span<const std::uint32_t> order,
                std::vector<InstanceData>& instances, std::vector<InstanceRun>& runs);

}  // namespace Vintrel::Render

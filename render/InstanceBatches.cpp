/*
 * Prepares instanced drawing in two steps. SortByMeshAndTexture brings indices of equal mesh and
 * texture together, then AppendRuns walks that order, writing one InstanceData per index and
 * growing the current run or opening a new one. The meshes themselves are not moved, and an
 * unsorted order still gives valid runs, just more of them.
 */
#include "render/InstanceBatches.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "render/Matrix4.h"

namespace Vintrel::Render {
namespace {

// Keeps normals perpendicular under non-uniform scale. A zero scale axis gets a huge factor;
// the shader normalises.
void WriteNormalMatrix(Quaternion r, Vector3 s, float* out) {
    // Rotation times inverse scale is the inverse transpose of rotation times scale; a scale of 2
    // gives the factor 0.5.
    const auto inv = [](float v) { return std::fabs(v) > 1e-6f ? 1.0f / v : 1e6f; };
    const Vector3 axes[3] = {r * Vector3{inv(s.x), 0, 0}, r * Vector3{0, inv(s.y), 0},
                             r * Vector3{0, 0, inv(s.z)}};
    for (const Vector3& a : axes) {
        *out++ = a.x;
        *out++ = a.y;
        *out++ = a.z;
    }
}

}  // namespace

void SortByMeshAndTexture(std::span<const MeshInstance> meshes, std::vector<std::uint32_t>& order) {
    // The index in the key makes the unstable sort keep the list's order among equals.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tuple{meshes[a].mesh.id, meshes[a].texture.id, a} <
               std::tuple{meshes[b].mesh.id, meshes[b].texture.id, b};
    });
}

void AppendRuns(std::span<const MeshInstance> meshes, std::span<const std::uint32_t> order,
                std::vector<InstanceData>& instances, std::vector<InstanceRun>& runs) {
    // Runs already in the vector belong to earlier calls; even one with the same mesh and texture
    // is not extended.
    const std::size_t firstRun = runs.size();
    for (std::uint32_t i : order) {
        const MeshInstance& m = meshes[i];
        if (runs.size() == firstRun || runs.back().mesh != m.mesh ||
            runs.back().texture != m.texture) {
            // The size is read before this instance is appended, so it is the index the instance
            // is about to get.
            runs.push_back({m.mesh, m.texture, static_cast<std::uint32_t>(instances.size()), 0});
        }
        ++runs.back().count;
        InstanceData& d = instances.emplace_back();
        const Matrix4 model = Matrix4::TranslationRotationScale(m.position, m.rotation, m.scale);
        std::copy(model.m.begin(), model.m.end(), d.model);
        WriteNormalMatrix(m.rotation, m.scale, d.normal);
        d.color[0] = m.color.r;
        d.color[1] = m.color.g;
        d.color[2] = m.color.b;
        d.color[3] = m.color.a;
        d.uvOffset[0] = m.textureOffset.x;
        d.uvOffset[1] = m.textureOffset.y;
    }
}

}  // namespace Vintrel::Render

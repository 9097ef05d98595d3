#pragma once
// Mesh asset: triangles in the local space of the object that shows them. Loaded from a
// Wavefront-style text file (".obj": "v", "vn", "vt" and "f" lines, polygons fanned into
// triangles) or generated for a built-in name:
//     "builtin:cube"      1 x 1 x 1, centred on the origin
//     "builtin:sphere"    radius 0.5
//     "builtin:cylinder"  radius 0.5, height 1 along Y, centred
//     "builtin:cone"      base radius 0.5 at y = -0.5, tip at y = +0.5
//     "builtin:plane"     1 x 1 in XZ, facing +Y
//     "builtin:capsule"   radius 0.25, height 1 along Y (caps included), centred
//     "builtin:swirl"     soft-serve coil: flat base of radius 0.5 at y = 0, point at (0, 1, 0)
//     "builtin:scoop"     a scoop of radius 0.45 with a ruffled lower half, centred
//     "builtin:double-scoop"  two scoops stacked, from y = -0.5 to y = 0.5
//     "builtin:spoon"     a spoon standing along Y, bowl up, from y = -0.5 to y = 0.5

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Vector3.h"
#include "host/Asset.h"
#include "host/input/Vector2.h"

namespace Vintrel::Host {

class Mesh final : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex, or empty
    std::vector<Vector2> uv;       // one per vertex, or empty
    // Three vertex indices per triangle; the generated meshes wind them so that
    // Cross(b - a, c - a) points outwards.
    std::vector<std::uint32_t> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // A separate copy with the same data and path.
    std::unique_ptr<Mesh> Copy() const;

    // Reads a mesh file; throws std::runtime_error naming the path and line of bad data.
    static std::unique_ptr<Mesh> Load(const std::string& path, std::string_view bytes);
    // A generated mesh for "builtin:NAME"; throws std::invalid_argument for an unknown name.
    static std::unique_ptr<Mesh> Builtin(std::string_view name);
    static constexpr std::string_view kBuiltinPrefix = "builtin:";
};

}  // namespace Vintrel::Host

#pragma once
// Vertex and index data of a triangle mesh on the CPU side, and the built-in primitives.

#include <cstdint>
#include <vector>

#include "core/Vector3.h"
#include "render/DrawList.h"

namespace Vintrel::Render {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Float2 uv;
};

// Triangles as index triples. A triangle's front is the side that Cross(b - a, c - a) points to;
// the back is culled.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

MeshData MakePrimitive(Primitive p);

}  // namespace Vintrel::Render

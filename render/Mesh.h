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
// The primitive with half as many sides round its axis (and, for the sphere, half as many rings),
// for where it is drawn only a few pixels across: there its outline moves by a fraction of a pixel
// and a quarter of the vertices are shaded. Flat primitives are as MakePrimitive makes them.
MeshData MakeDistantPrimitive(Primitive p);
// Between the two: two thirds of the sides (and rings), about four ninths of the vertices, for
// where it is drawn up to twice as large as the distant form is.
MeshData MakeMiddlePrimitive(Primitive p);

}  // namespace Vintrel::Render

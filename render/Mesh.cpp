/*
 * Generates the built-in meshes, sized to fit a unit cube centred on the origin. Shape picks the
 * builder: Box and Flat set out square faces directly, while the cylinder, cone and sphere
 * describe a profile from bottom to top that Lathe turns around Y. Triangles go in through
 * AddTriangle, which takes their winding from the vertex normals, so the vertices must be in place
 * with the right normals first. The public functions differ only in the number of segments.
 */
#include "render/Mesh.h"

#include <cmath>

#include "core/Mathf.h"

namespace Vintrel::Render {
namespace {

// Sides of the round primitives; seen from a middle distance, two thirds as many; from afar,
// half as many.
constexpr int kSegments = 24, kMiddleSegments = 16, kDistantSegments = 12;

// Adds a triangle facing the way its vertex normals point, whatever order the caller gave.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 pa = m.vertices[a].position;
    const Vector3 face = Vector3::Cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    // The length of face is twice the triangle's area. Where a ring has radius zero, one triangle
    // of each quad has no area and is left out.
    if (face.SqrMagnitude() < 1e-14f)
        return;  // collapsed at a pole
    const Vector3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (Vector3::Dot(face, n) < 0)
        std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// One point of a profile turned around the Y axis: radius, height and the profile's normal.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns the profile around Y. Consecutive points at the same place make a hard edge.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData m;
    // The first and last points must differ in height, as v is divided by the difference.
    const float yMin = profile.front().y, yMax = profile.back().y;
    for (const ProfilePoint& p : profile) {
        // The last step repeats the first position with u = 1 instead of 0, so that the texture
        // does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float a = u * 2 * Mathf::Pi;
            const float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({{p.r * c, p.y, p.r * s},
                                  Vector3{p.nr * c, p.ny, p.nr * s}.Normalized(),
                                  {u, (p.y - yMin) / (yMax - yMin)}});
        }
    }
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        const ProfilePoint& q = profile[i + 1];
        if (p.r == q.r && p.y == q.y)
            continue;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            // With 24 segments a ring has 25 vertices, so for i = 1 and j = 0 the quad is a = 25,
            // b = 26, c = 50, d = 51.
            const std::uint32_t a = i * ring + j, b = a + 1, c = a + ring, d = c + 1;
            AddTriangle(m, a, c, b);
            AddTriangle(m, b, c, d);
        }
    }
    return m;
}

MeshData Box() {
    MeshData m;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3];
            // Faces do not share corners, since each needs its own normal: 24 vertices in all.
            const auto base = static_cast<std::uint32_t>(m.vertices.size());
            for (int k = 0; k < 4; ++k) {
                // k goes round the square, (-,-), (+,-), (+,+), (-,+), so 0-1-2 and 0-2-3 split it
                // along one diagonal.
                const float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
                const float sv = k >= 2 ? 0.5f : -0.5f;
                m.vertices.push_back({n * 0.5f + u * su + v * sv, n, {su + 0.5f, sv + 0.5f}});
            }
            AddTriangle(m, base, base + 1, base + 2);
            AddTriangle(m, base, base + 2, base + 3);
        }
    }
    return m;
}

MeshData Flat(Vector3 normal, Vector3 u, Vector3 v) {
    MeshData m;
    for (int k = 0; k < 4; ++k) {
        const float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
        const float sv = k >= 2 ? 0.5f : -0.5f;
        m.vertices.push_back({u * su + v * sv, normal, {su + 0.5f, sv + 0.5f}});
    }
    AddTriangle(m, 0, 1, 2);
    AddTriangle(m, 0, 2, 3);
    return m;
}

MeshData Cylinder(int segments) {
    // The rim points come twice, once with the cap's normal and once with the side's, to keep the
    // edge sharp.
    return Lathe({{0, -0.5f, 0, -1},
                  {0.5f, -0.5f, 0, -1},
                  {0.5f, -0.5f, 1, 0},
                  {0.5f, 0.5f, 1, 0},
                  {0.5f, 0.5f, 0, 1},
                  {0, 0.5f, 0, 1}},
                 segments);
}

// A cone whose tip is a small sphere tangent to its side, sized so that the tip's top is at
// y = 0.5 like a sharp cone's would be.
MeshData Cone(int segments) {
    const float radius = 0.5f, tip = 0.08f;
    float apex = 0.5f;  // where the sharp cone's point would be
    float nr = 0, ny = 0;
    // The side's slope depends on apex and apex on the slope, so both are found by repetition. The
    // first pass has h = 1 and ny = 0.447 and moves apex from 0.5 to about 0.599.
    for (int i = 0; i < 8; ++i) {
        const float h = apex + 0.5f;
        const float len = std::sqrt(h * h + radius * radius);
        nr = h / len;
        ny = radius / len;
        // tip / ny is the distance from the sphere's centre to the point where the tangent side
        // would meet the axis.
        apex = 0.5f - tip + tip / ny;
    }
    const float centre = 0.5f - tip;
    std::vector<ProfilePoint> p = {
        {0, -0.5f, 0, -1}, {radius, -0.5f, 0, -1}, {radius, -0.5f, nr, ny}};
    // The arc starts at the angle of the side's own normal, so shading runs smoothly from side to
    // tip.
    const float start = std::atan2(ny, nr);
    constexpr int kArc = 3;
    for (int i = 0; i <= kArc; ++i) {
        const float a = start + (Mathf::Pi / 2 - start) * static_cast<float>(i) / kArc;
        // In floats cos(pi / 2) is not exactly zero; setting it puts the whole last ring on the
        // axis.
        const float c = i == kArc ? 0.0f : std::cos(a);
        p.push_back({tip * c, centre + tip * std::sin(a), c, std::sin(a)});
    }
    return Lathe(p, segments);
}

MeshData Sphere(int segments) {
    std::vector<ProfilePoint> p;
    // 24 segments give 12 bands, that is 13 rings of 25 vertices.
    const int rings = segments / 2;
    for (int i = 0; i <= rings; ++i) {
        const float a =
            -Mathf::Pi / 2 + Mathf::Pi * static_cast<float>(i) / static_cast<float>(rings);
        const float c = (i == 0 || i == rings) ? 0.0f : std::cos(a);
        p.push_back({0.5f * c, 0.5f * std::sin(a), c, std::sin(a)});
    }
    return Lathe(p, segments);
}

MeshData Shape(Primitive p, int segments) {
    switch (p) {
        case Primitive::Box:
            return Box();
        case Primitive::Cylinder:
            return Cylinder(segments);
        case Primitive::Cone:
            return Cone(segments);
        case Primitive::Sphere:
            return Sphere(segments);
        case Primitive::Plane:
            return Flat(Vector3::Up(), Vector3::Right(), Vector3::Forward());
        case Primitive::Quad:
            return Flat(Vector3::Back(), Vector3::Right(), Vector3::Up());
    }
    // A value outside the cases gives an empty mesh.
    return {};
}

}  // namespace

MeshData MakePrimitive(Primitive p) {
    return Shape(p, kSegments);
}

MeshData MakeMiddlePrimitive(Primitive p) {
    return Shape(p, kMiddleSegments);
}

MeshData MakeDistantPrimitive(Primitive p) {
    return Shape(p, kDistantSegments);
}

}  // namespace Vintrel::Render

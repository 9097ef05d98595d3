// The generated meshes behind the "builtin:" names.

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Mathf.h"
#include "host/media/Mesh.h"

namespace Vintrel::Host {

namespace {

constexpr int kSegments = 24;

struct Builder {
    Mesh& m;
    std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
    }
    // Wound so that Cross(b - a, c - a) points out of the surface.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m.triangles.insert(m.triangles.end(), {a, b, c});
    }
    void Quad(Vector3 centre, Vector3 u, Vector3 v) {
        const Vector3 n = Vector3::Cross(u, v).Normalized();
        const auto a = Vertex(centre - u - v, n, {0, 0});
        const auto b = Vertex(centre + u - v, n, {1, 0});
        const auto c = Vertex(centre + u + v, n, {1, 1});
        const auto d = Vertex(centre - u + v, n, {0, 1});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat disc at height y facing up (+1) or down (-1).
    void Disc(float y, float facing) {
        const Vector3 n{0, facing, 0};
        const auto centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * Mathf::Pi * static_cast<float>(i) / kSegments;
            const float a1 = 2 * Mathf::Pi * static_cast<float>(i + 1) / kSegments;
            const auto p0 = Vertex({0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, n, {});
            const auto p1 = Vertex({0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, n, {});
            if (facing > 0)
                Triangle(centre, p1, p0);
            else
                Triangle(centre, p0, p1);
        }
    }
    // The side of a cylinder or cone from y = -0.5 (radius r0) to y = 0.5 (radius r1).
    void Side(float r0, float r1) {
        const float slope = r0 - r1;  // outward tilt of the normal for a cone
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2 * Mathf::Pi * static_cast<float>(i) / kSegments;
            const float u = static_cast<float>(i) / kSegments;
            const Vector3 n = Vector3{std::cos(a), slope, std::sin(a)}.Normalized();
            Vertex({r0 * std::cos(a), -0.5f, r0 * std::sin(a)}, n, {u, 0});
            Vertex({r1 * std::cos(a), 0.5f, r1 * std::sin(a)}, n, {u, 1});
        }
        const auto base = static_cast<std::uint32_t>(m.vertices.size()) - 2 * (kSegments + 1);
        for (std::uint32_t i = 0; i < kSegments; ++i) {
            const std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            Triangle(b0, t0, t1);
            Triangle(b0, t1, b1);
        }
    }
};

void Sphere(Builder& b) {
    constexpr int rings = 12;
    for (int r = 0; r <= rings; ++r) {
        const float phi = Mathf::Pi * static_cast<float>(r) / rings;
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = 2 * Mathf::Pi * static_cast<float>(s) / kSegments;
            const Vector3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                            std::sin(phi) * std::sin(theta)};
            b.Vertex(n * 0.5f, n,
                     {static_cast<float>(s) / kSegments, static_cast<float>(r) / rings});
        }
    }
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < kSegments; ++s) {
            const std::uint32_t a = r * (kSegments + 1) + s, c = a + kSegments + 1;
            b.Triangle(a, c, c + 1);
            b.Triangle(a, c + 1, a + 1);
        }
    }
}

}  // namespace

std::unique_ptr<Mesh> Mesh::Builtin(std::string_view name) {
    const std::string_view shape =
        name.starts_with(kBuiltinPrefix) ? name.substr(kBuiltinPrefix.size()) : "";
    auto mesh = std::make_unique<Mesh>();
    Builder b{*mesh};
    if (shape == "cube") {
        const float h = 0.5f;
        b.Quad({0, 0, h}, {h, 0, 0}, {0, h, 0});    // +Z
        b.Quad({0, 0, -h}, {-h, 0, 0}, {0, h, 0});  // -Z
        b.Quad({h, 0, 0}, {0, 0, -h}, {0, h, 0});   // +X
        b.Quad({-h, 0, 0}, {0, 0, h}, {0, h, 0});   // -X
        b.Quad({0, h, 0}, {0, 0, h}, {h, 0, 0});    // +Y
        b.Quad({0, -h, 0}, {h, 0, 0}, {0, 0, h});   // -Y
    } else if (shape == "plane") {
        b.Quad({0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
    } else if (shape == "sphere") {
        Sphere(b);
    } else if (shape == "cylinder") {
        b.Side(0.5f, 0.5f);
        b.Disc(0.5f, 1);
        b.Disc(-0.5f, -1);
    } else if (shape == "cone") {
        b.Side(0.5f, 0);
        b.Disc(-0.5f, -1);
    } else {
        throw std::invalid_argument("\"" + std::string(name) +
                                    "\" is not a built-in mesh (builtin:cube, builtin:sphere, "
                                    "builtin:cylinder, builtin:cone, builtin:plane)");
    }
    mesh->SetAssetPath(std::string(name));
    return mesh;
}

}  // namespace Vintrel::Host

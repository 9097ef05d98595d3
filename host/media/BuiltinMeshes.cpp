// The generated meshes behind the "builtin:" names.

#include <algorithm>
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
    // A surface wrapped once around the Y axis: point(angle, t) for angle in [0, 2 pi] and t
    // in [0, 1] from the bottom (t = 0) to the top. The normals come from the surface's own
    // slopes, so ridges and squashed shapes are lit as they are shaped; where the slopes
    // vanish (a pole) the normal points straight down or up.
    template <class PointFn>
    void Surface(int rings, PointFn point) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        constexpr float h = 1e-3f;
        for (int r = 0; r <= rings; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rings);
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 2 * Mathf::Pi * static_cast<float>(s) / kSegments;
                const Vector3 p = point(a, t);
                const Vector3 alongT =
                    point(a, std::min(t + h, 1.0f)) - point(a, std::max(t - h, 0.0f));
                const Vector3 around = point(a + h, t) - point(a - h, t);
                Vector3 n = Vector3::Cross(alongT, around);
                if (n.SqrMagnitude() < 1e-14f)
                    n = {0, t < 0.5f ? -1.0f : 1.0f, 0};
                Vertex(p, n.Normalized(), {static_cast<float>(s) / kSegments, t});
            }
        }
        for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
            for (std::uint32_t s = 0; s < kSegments; ++s) {
                const std::uint32_t b0 = base + r * (kSegments + 1) + s, b1 = b0 + 1;
                const std::uint32_t t0 = b0 + kSegments + 1, t1 = t0 + 1;
                Triangle(b0, t0, t1);
                Triangle(b0, t1, b1);
            }
        }
    }
    // A sphere of radius r around c, squashed by `scale`.
    void Ellipsoid(Vector3 c, float r, Vector3 scale = {1, 1, 1}) {
        Surface(12, [&](float a, float t) {
            const float phi = Mathf::Pi * t;
            return c + Vector3::Scale(scale, {r * std::sin(phi) * std::cos(a), -r * std::cos(phi),
                                              r * std::sin(phi) * std::sin(a)});
        });
    }
    // An axis-aligned box around c with the given half extents.
    void Box(Vector3 c, Vector3 half) {
        Quad(c + Vector3{0, 0, half.z}, {half.x, 0, 0}, {0, half.y, 0});
        Quad(c - Vector3{0, 0, half.z}, {-half.x, 0, 0}, {0, half.y, 0});
        Quad(c + Vector3{half.x, 0, 0}, {0, 0, -half.z}, {0, half.y, 0});
        Quad(c - Vector3{half.x, 0, 0}, {0, 0, half.z}, {0, half.y, 0});
        Quad(c + Vector3{0, half.y, 0}, {0, 0, half.z}, {half.x, 0, 0});
        Quad(c - Vector3{0, half.y, 0}, {half.x, 0, 0}, {0, 0, half.z});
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

// Soft-serve: a coil wound three times from a flat base of radius 0.5 at y = 0 up to a point
// at (0, 1, 0). The base sits on the origin so that growing the Y scale grows it upwards.
void Swirl(Builder& b) {
    constexpr float turns = 3;
    b.Surface(48, [](float a, float t) {
        const float ramp = std::min(1.0f, t / 0.06f);
        const float coil = 0.5f + 0.5f * std::cos(2 * Mathf::Pi * turns * t - a);
        const float r = 0.5f * std::pow(1 - t, 0.8f) * (1 - 0.22f * ramp * coil);
        return Vector3{r * std::cos(a), t, r * std::sin(a)};
    });
    b.Disc(0, -1);
}

// A scoop with a ruffled skirt: round on top, frilled in eight folds below the middle.
void RuffledScoop(Builder& b) {
    b.Surface(16, [](float a, float t) {
        const float phi = Mathf::Pi * t;
        const float frill = Mathf::Clamp((0.55f - t) / 0.35f, 0.0f, 1.0f);
        const float r = 0.45f * std::sin(phi) * (1 + 0.1f * frill * std::cos(8 * a));
        return Vector3{r * std::cos(a), -0.45f * std::cos(phi), r * std::sin(a)};
    });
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
    } else if (shape == "capsule") {
        // Two half spheres of radius 0.25 joined by a straight middle; an odd ring count puts
        // a ring just either side of the middle.
        b.Surface(17, [](float a, float t) {
            const float phi = Mathf::Pi * t;
            const float y =
                t < 0.5f ? -0.25f - 0.25f * std::cos(phi) : 0.25f - 0.25f * std::cos(phi);
            const float r = 0.25f * std::sin(phi);
            return Vector3{r * std::cos(a), y, r * std::sin(a)};
        });
    } else if (shape == "swirl") {
        Swirl(b);
    } else if (shape == "scoop") {
        RuffledScoop(b);
    } else if (shape == "double-scoop") {
        b.Ellipsoid({0, -0.2f, 0}, 0.3f);
        b.Ellipsoid({0, 0.25f, 0}, 0.25f);
    } else if (shape == "spoon") {
        b.Box({0, -0.14f, 0}, {0.035f, 0.36f, 0.015f});
        b.Ellipsoid({0, 0.34f, 0}, 0.16f, {0.75f, 1, 0.3f});
    } else {
        throw std::invalid_argument("\"" + std::string(name) +
                                    "\" is not a built-in mesh (builtin:cube, builtin:sphere, "
                                    "builtin:cylinder, builtin:cone, builtin:plane, "
                                    "builtin:capsule, builtin:swirl, builtin:scoop, "
                                    "builtin:double-scoop, builtin:spoon)");
    }
    mesh->SetAssetPath(std::string(name));
    return mesh;
}

}  // namespace Vintrel::Host

/*
 * Rejects malformed collider shapes and scales by throwing, and applies an object's scale to a
 * shape's dimensions and centre. ScaleShape checks nothing itself, so its inputs must have passed
 * ValidateShape and ValidateScale first; otherwise it may divide by a zero normal or carry NaN
 * onwards. Sizes take the scale's absolute value while centres take it signed, so a mirrored
 * object keeps positive sizes with its centre on the mirrored side. No state is kept between
 * calls.
 */
#include "host/physics/ColliderShape.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace Vintrel::Host::Physics {
namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool NotNegative(Vector3 v) {
    return v.x >= 0 && v.y >= 0 && v.z >= 0;
}

[[noreturn]] void Fail(const std::string& what, Vector3 value, const char* rule) {
    std::ostringstream message;
    message << what << ' ' << value << ' ' << rule;
    throw std::invalid_argument(message.str());
}
[[noreturn]] void Fail(const std::string& what, float value, const char* rule) {
    std::ostringstream message;
    message << what << ' ' << value << ' ' << rule;
    throw std::invalid_argument(message.str());
}

void CheckCenter(const char* shape, Vector3 center) {
    if (!Finite(center))
        Fail(std::string(shape) + " collider center", center, "is not finite");
}
void CheckLength(const char* what, float value) {
    // NaN < 0 is false, so only the isfinite test stops NaN; zero passes.
    if (!std::isfinite(value) || value < 0)
        Fail(what, value, "must be finite and not negative");
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Component(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The sign of the product tells a mirroring from a rotation: (-1, 1, 1) gives -1 and turns
// triangle 0, 1, 2 into 0, 2, 1, while (-1, -1, 1) gives 1 and keeps the order.
ScaledMesh ScaleMesh(const MeshShape& mesh, Vector3 scale) {
    auto out = std::make_shared<ScaledMesh::Arrays>();
    out->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        out->vertices.insert(out->vertices.end(), {s.x, s.y, s.z});
    }
    out->indices.assign(mesh.indices.begin(), mesh.indices.end());
    // A mirroring scale turns every triangle inside out; swapping two corners turns it back.
    if (scale.x * scale.y * scale.z < 0) {
        for (std::size_t i = 0; i + 2 < out->indices.size(); i += 3) {
            std::swap(out->indices[i + 1], out->indices[i + 2]);
        }
    }
    // The pointer becomes one to const arrays here, so copies of the result can share them.
    return {std::move(out)};
}

}  // namespace

void ValidateShape(const Shape& shape) {
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        CheckCenter("box", box->center);
        if (!Finite(box->size) || !NotNegative(box->size)) {
            Fail("box collider size", box->size, "must be finite and not negative");
        }
    } else if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        CheckCenter("sphere", sphere->center);
        CheckLength("sphere collider radius", sphere->radius);
    } else if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
        CheckCenter("capsule", capsule->center);
        CheckLength("capsule collider radius", capsule->radius);
        CheckLength("capsule collider height", capsule->height);
        if (capsule->direction < 0 || capsule->direction > 2) {
            Fail("capsule collider direction", static_cast<float>(capsule->direction),
                 "must be 0 (X), 1 (Y) or 2 (Z)");
        }
    } else if (const auto* plane = std::get_if<PlaneShape>(&shape)) {
        // This rejects lengths under about 1e-6, as ScaleShape divides by the length.
        if (!Finite(plane->normal) || plane->normal.SqrMagnitude() < 1e-12f) {
            Fail("plane collider normal", plane->normal, "must be finite and not zero");
        }
        if (!std::isfinite(plane->offset))
            Fail("plane collider offset", plane->offset, "is not finite");
    } else {
        const auto& mesh = std::get<MeshShape>(shape);
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
            throw std::invalid_argument("mesh collider has " + std::to_string(mesh.indices.size()) +
                                        " indices; it needs a positive multiple of 3");
        }
        // An empty vertex list fails here at index 0, since the index list is known not to be
        // empty.
        for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
            if (mesh.indices[i] >= mesh.vertices.size()) {
                throw std::invalid_argument("mesh collider index " + std::to_string(i) + " is " +
                                            std::to_string(mesh.indices[i]) +
                                            " but there are only " +
                                            std::to_string(mesh.vertices.size()) + " vertices");
            }
        }
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            if (!Finite(mesh.vertices[i])) {
                Fail("mesh collider vertex " + std::to_string(i), mesh.vertices[i],
                     "is not finite");
            }
        }
    }
}

// Zero and negative scales pass: they flatten or mirror a shape.
void ValidateScale(Vector3 scale) {
    if (!Finite(scale))
        Fail("collider scale", scale, "is not finite");
}

ScaledShape ScaleShape(const Shape& shape, Vector3 scale) {
    const Vector3 s = Abs(scale);
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        // Size (2, 4, 6) under scale (-1, 2, 1) gives half extents (1, 4, 3).
        return {ScaledBox{Vector3::Scale(box->size, s) * 0.5f}, Vector3::Scale(box->center, scale)};
    }
    if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        // A sphere can't stretch, so the largest axis wins: radius 0.5 under (1, 3, 2) becomes
        // 1.5.
        const float k = std::fmax(s.x, std::fmax(s.y, s.z));
        return {ScaledSphere{sphere->radius * k}, Vector3::Scale(sphere->center, scale)};
    }
    if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
        const int a = capsule->direction;
        // The modulo picks the two axes across the capsule: direction 1 (Y) reads Z and X.
        const float across = std::fmax(Component(s, (a + 1) % 3), Component(s, (a + 2) % 3));
        const float radius = capsule->radius * across;
        const float height = capsule->height * Component(s, a);
        // The height includes both caps: height 4 and radius 1 leave a half length of 1. Height 1
        // with radius 1 would give -0.5, so it is held at 0 and the capsule becomes a sphere.
        return {ScaledCapsule{radius, std::fmax(0.0f, height * 0.5f - radius), a},
                Vector3::Scale(capsule->center, scale)};
    }
    if (const auto* plane = std::get_if<PlaneShape>(&shape)) {
        // The scale is not applied to planes. Normal and offset shrink together: (0, 2, 0) with
        // offset 4 becomes (0, 1, 0) with offset 2.
        const float length = plane->normal.Magnitude();
        return {ScaledPlane{plane->normal / length, plane->offset / length}, {}};
    }
    // The centre stays zero because the vertices already hold the mesh's position.
    return {ScaleMesh(std::get<MeshShape>(shape), scale), {}};
}

}  // namespace Vintrel::Host::Physics

/*
 * Builds the Bullet collision shape that matches a scaled engine shape, resizes boxes and spheres
 * without rebuilding them, and casts rays against meshes. Sizes pass through the same clamping
 * helpers when a shape is built and when it is updated, so both routes give equal dimensions. A
 * mesh shape also depends on arrays held in mesh_, which must exist before the shape and outlast
 * it.
 */
#include "host/physics/BulletShape.h"

#include <algorithm>

#include "host/physics/BulletMath.h"

namespace Vintrel::Host::Physics {
namespace {

// Bullet needs a little volume and a small margin to run its convex tests; a margin this
// small keeps the rounding of box edges under 3 mm while faces stay exact.
constexpr float kMinimumExtent = 1e-4f;
constexpr float kBoxMargin = 0.003f;

btVector3 ClampedExtents(const ScaledBox& box) {
    btVector3 e = ToBt(box.halfExtents);
    for (int i = 0; i < 3; ++i)
        e[i] = std::max(e[i], kMinimumExtent);
    return e;
}

// Expects clamped extents, so the margin is never zero. A half extent of 0.001 on the thinnest
// axis lowers the margin from 0.003 to 0.001, which keeps it from exceeding the box.
float BoxMargin(const btVector3& extents) {
    return std::min(kBoxMargin, extents[extents.minAxis()]);
}

float SphereRadius(const ScaledSphere& sphere) {
    return std::max(sphere.radius, kMinimumExtent);
}

}  // namespace

// Bullet's array object stores pointers, not data, so the vectors are this struct's own and are
// declared before `array`, which is initialised from them. 12 indices make 4 triangles, and 24
// floats make 8 vertices.
struct BulletShape::MeshArrays {
    explicit MeshArrays(const ScaledMesh& mesh)
        : vertices(mesh.arrays->vertices),
          indices(mesh.arrays->indices),
          array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(float)) {}
    std::vector<float> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

BulletShape::BulletShape(const ScaledShape& scaled) {
    if (const auto* box = std::get_if<ScaledBox>(&scaled.kind)) {
        const btVector3 extents = ClampedExtents(*box);
        auto shape = std::make_unique<btBoxShape>(extents);
        shape->setMargin(BoxMargin(extents));
        shape_ = std::move(shape);
    } else if (const auto* sphere = std::get_if<ScaledSphere>(&scaled.kind)) {
        shape_ = std::make_unique<btSphereShape>(SphereRadius(*sphere));
    } else if (const auto* capsule = std::get_if<ScaledCapsule>(&scaled.kind)) {
        const float r = std::max(capsule->radius, kMinimumExtent);
        // Bullet's height is the distance between the cap centres, without the radii: a half
        // length of 0.5 gives 1.0.
        const float h = 2.0f * capsule->halfLength;
        if (capsule->axis == 0) {
            shape_ = std::make_unique<btCapsuleShapeX>(r, h);
        } else if (capsule->axis == 1) {
            shape_ = std::make_unique<btCapsuleShape>(r, h);
        } else {
            shape_ = std::make_unique<btCapsuleShapeZ>(r, h);
        }
    } else if (const auto* plane = std::get_if<ScaledPlane>(&scaled.kind)) {
        shape_ = std::make_unique<btStaticPlaneShape>(ToBt(plane->normal), plane->offset);
    } else {
        mesh_ = std::make_unique<MeshArrays>(std::get<ScaledMesh>(scaled.kind));
        shape_ = std::make_unique<btBvhTriangleMeshShape>(&mesh_->array, true);
    }
}

BulletShape::~BulletShape() {
    // Drops the shape while the mesh arrays it points to are still alive, whatever order the
    // members are declared in.
    shape_.reset();
}

bool BulletShape::UpdateInPlace(const ScaledShape& scaled) {
    if (const auto* box = std::get_if<ScaledBox>(&scaled.kind)) {
        if (shape_->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return false;
        auto& shape = static_cast<btBoxShape&>(*shape_);
        const btVector3 extents = ClampedExtents(*box);
        const float margin = BoxMargin(extents);
        // The margin goes first because btBoxShape::setMargin corrects the stored dimensions for
        // the change. The next line then replaces them with the extents less the margin: 0.5 is
        // stored as 0.497.
        shape.setMargin(margin);
        shape.setImplicitShapeDimensions(extents - btVector3(margin, margin, margin));
        return true;
    }
    if (const auto* sphere = std::get_if<ScaledSphere>(&scaled.kind)) {
        if (shape_->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
            return false;
        static_cast<btSphereShape&>(*shape_).setUnscaledRadius(SphereRadius(*sphere));
        return true;
    }
    // Other kinds are not resized; false leaves the shape untouched.
    return false;
}

std::optional<LocalHit> BulletShape::RayMesh(Vector3 o, Vector3 d, float maxDistance) const {
    if (!mesh_)
        return std::nullopt;
    struct Closest : btTriangleCallback {
        Vector3 o, d;
        float limit;
        std::optional<LocalHit> best;
        void processTriangle(btVector3* t, int, int) override {
            // Triangles arrive in tree order, not by distance, so limit carries the nearest hit so
            // far into the next test.
            if (auto hit = RayTriangle(o, d, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]), limit)) {
                limit = hit->distance;
                best = hit;
            }
        }
    } closest;
    closest.o = o;
    closest.d = d;
    closest.limit = maxDistance;
    // The cast is valid because mesh_ is set only where a triangle mesh shape is built.
    auto& mesh = static_cast<btBvhTriangleMeshShape&>(*shape_);
    mesh.performRaycast(&closest, ToBt(o), ToBt(o + d * maxDistance));
    return closest.best;
}

}  // namespace Vintrel::Host::Physics

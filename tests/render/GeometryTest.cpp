// The built-in meshes, the camera projection and the canvas scaling, without a GPU.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Mathf.h"
#include "render/Frustum.h"
#include "render/Matrix4.h"
#include "render/Mesh.h"
#include "render/Renderer.h"

namespace Vintrel::Render {
namespace {

TEST(PrimitiveTest, ClosedPrimitivesFaceOutwardAndFitTheUnitBox) {
    for (MeshData (*make)(Primitive) : {MakePrimitive, MakeMiddlePrimitive, MakeDistantPrimitive})
        for (Primitive p :
             {Primitive::Box, Primitive::Cylinder, Primitive::Cone, Primitive::Sphere}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(p)) + (make == MakePrimitive ? " near"
                                                                : make == MakeMiddlePrimitive
                                                                    ? " middle"
                                                                    : " distant"));
            const MeshData m = make(p);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            float top = -1, bottom = 1;
            for (const Vertex& v : m.vertices) {
                EXPECT_LE(std::max({std::fabs(v.position.x), std::fabs(v.position.y),
                                    std::fabs(v.position.z)}),
                          0.5f + 1e-5f);
                EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4f);
                top = std::max(top, v.position.y);
                bottom = std::min(bottom, v.position.y);
            }
            EXPECT_NEAR(top, 0.5f, 1e-4f);
            EXPECT_NEAR(bottom, -0.5f, 1e-4f);
            // Every shape is convex around its centre, so each front face points away from it.
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}),
                          m.vertices.size());
                const Vector3 a = m.vertices[m.indices[i]].position;
                const Vector3 b = m.vertices[m.indices[i + 1]].position;
                const Vector3 c = m.vertices[m.indices[i + 2]].position;
                const Vector3 face = Vector3::Cross(b - a, c - a);
                ASSERT_GT(Vector3::Dot(face, (a + b + c) / 3), 0) << "triangle " << i / 3;
            }
        }
}

TEST(PrimitiveTest, DistantRoundPrimitivesHaveAQuarterOfTheTrianglesOnTheSameShape) {
    for (Primitive p : {Primitive::Cylinder, Primitive::Cone, Primitive::Sphere}) {
        SCOPED_TRACE(static_cast<int>(p));
        const MeshData near = MakePrimitive(p), far = MakeDistantPrimitive(p),
                       mid = MakeMiddlePrimitive(p);
        const std::size_t triangles = near.indices.size() / 3, distant = far.indices.size() / 3,
                          middle = mid.indices.size() / 3;
        EXPECT_LE(distant, triangles / 2);
        EXPECT_GE(distant, triangles / 5);
        // The middle form lies between the two, with at most two thirds of the sides.
        EXPECT_LE(middle, triangles * 3 / 4);
        EXPECT_GT(middle, distant);
    }
    // The distant and middle spheres' corners lie on the same sphere.
    for (MeshData (*make)(Primitive) : {MakeMiddlePrimitive, MakeDistantPrimitive})
        for (const Vertex& v : make(Primitive::Sphere).vertices)
            EXPECT_NEAR(v.position.Magnitude(), 0.5f, 1e-5f);
    for (MeshData (*make)(Primitive) : {MakeMiddlePrimitive, MakeDistantPrimitive})
        EXPECT_EQ(make(Primitive::Box).indices, MakePrimitive(Primitive::Box).indices);
}

TEST(PrimitiveTest, FlatPrimitivesFaceTheirNormal) {
    for (auto [p, n] : {std::pair{Primitive::Plane, Vector3::Up()},
                        std::pair{Primitive::Quad, Vector3::Back()}}) {
        const MeshData m = MakePrimitive(p);
        ASSERT_EQ(m.indices.size(), 6u);
        for (std::size_t i = 0; i < 6; i += 3) {
            const Vector3 a = m.vertices[m.indices[i]].position;
            const Vector3 face = Vector3::Cross(m.vertices[m.indices[i + 1]].position - a,
                                                m.vertices[m.indices[i + 2]].position - a);
            EXPECT_GT(Vector3::Dot(face, n), 0);
        }
    }
}

TEST(ProjectionTest, WorldPointsLandWhereTheCameraSeesThem) {
    Camera camera;
    camera.position = {0, 0, 0};  // looking along +Z, +X to the right, +Y up
    const auto at = [&](Vector3 p) { return ProjectToPixels(camera, p, 200, 400); };
    EXPECT_NEAR(at({0, 0, 10}).x, 100, 1e-3f);
    EXPECT_NEAR(at({0, 0, 10}).y, 200, 1e-3f);
    EXPECT_GT(at({1, 0, 10}).x, 100);
    EXPECT_GT(at({0, 1, 10}).y, 200);
    // 30 degrees up at a 60 degree field of view is the top edge.
    EXPECT_NEAR(at({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10}).y, 400, 1e-2f);

    camera.rotation = Quaternion::Euler(0, 90, 0);  // now looking along +X; +Z is to the left
    EXPECT_NEAR(at({10, 0, 0}).x, 100, 1e-3f);
    EXPECT_LT(at({10, 0, 1}).x, 100);
}

TEST(FrustumTest, LeavesOutOnlySpheresWhollyOutsideTheView) {
    Camera camera;
    camera.position = {0, 0, 0};  // looking along +Z, 60 degrees high, twice as wide as high
    camera.rotation = Quaternion::Euler(0, 30, 0);  // turned right, so no plane is axis-aligned
    camera.farPlane = 100;
    const Matrix4 vp =
        Matrix4::Perspective(camera.verticalFov, 2, camera.nearPlane, camera.farPlane) *
        Matrix4::View(camera);
    const Frustum frustum(vp);
    const Quaternion turn = camera.rotation;
    // The edge of the view straight up, 10 units ahead: 10 tan 30 above the axis.
    const float top = 10 * std::tan(30 * Mathf::Deg2Rad);
    struct Case {
        const char* what;
        Vector3 centre;  // in the camera's frame: +X right, +Y up, +Z ahead
        float radius;
        bool excluded;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 0.5f, false},
        {"behind", {0, 0, -5}, 1, true},
        {"behind, reaching past the near plane", {0, 0, -0.5f}, 1, false},
        {"past the far plane", {0, 0, 102}, 1, true},
        {"straddling the far plane", {0, 0, 100.5f}, 1, false},
        {"above the view", {0, top + 2, 10}, 1, true},
        {"centre above, reaching in", {0, top + 0.5f, 10}, 1, false},
        {"far to the left", {-30, 0, 10}, 1, true},
        {"centre left of the edge, reaching in", {-2 * top - 0.5f, 0, 10}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frustum.Excludes(turn * c.centre, c.radius), c.excluded);
    }
    // A camera that sees nothing (a zero matrix) leaves out nothing rather than everything.
    Matrix4 none;
    none.m.fill(0);
    EXPECT_FALSE(Frustum(none).Excludes({0, 0, 10}, 1));
}

TEST(CanvasTest, WholeReferenceFitsAndTheLongerSideGetsMoreCanvas) {
    struct Case {
        int w, h;
        float scale, width, height;
    } cases[] = {
        {1080, 1920, 1, 1080, 1920},  // the reference itself
        {540, 960, 0.5f, 1080, 1920},
        {540, 1170, 0.5f, 1080, 2340},  // a taller phone matches width
        {1280, 960, 0.5f, 2560, 1920},  // a landscape window matches height
    };
    for (const Case& c : cases) {
        const CanvasMetrics m = MeasureCanvas({}, c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.height, c.height) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace Vintrel::Render

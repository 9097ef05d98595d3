/*
 * Checks the built-in shapes, the mesh and material readers, and which copy of an asset a
 * component uses. The shape tests walk the index list three at a time and compare each triangle's
 * winding with an outward direction. The reader tests pass file text directly and compare error
 * messages. The component tests share one asset, ask the component for its own copy, change that
 * copy and look at the original again.
 */
#include <gtest/gtest.h>

#include "host/World.h"
#include "host/media/Material.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// These shapes surround the origin, so the centre of a triangle, taken as a vector, points outward
// and must agree with the normal that the winding gives. The plane passes through the origin,
// where that vector would lie in the surface and give a dot product of 0, so up is used for it.
TEST(BuiltinMeshTest, EveryShapeIsClosedAroundTheOriginWithOutwardTriangles) {
    for (const char* name :
         {"builtin:cube", "builtin:sphere", "builtin:cylinder", "builtin:cone", "builtin:plane"}) {
        SCOPED_TRACE(name);
        const auto m = Mesh::Builtin(name);
        ASSERT_FALSE(m->triangles.empty());
        ASSERT_EQ(m->triangles.size() % 3, 0u);
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->assetPath(), name);
        for (std::size_t i = 0; i < m->triangles.size(); i += 3) {
            ASSERT_LT(m->triangles[i + 2], m->vertices.size());
            const Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]],
                          c = m->vertices[m->triangles[i + 2]];
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // The cross product of two edges is twice the triangle's area in length, so its
            // direction is mostly rounding error when the area is near zero.
            if (n.SqrMagnitude() < 1e-12f)
                continue;  // a sliver at a pole or the cone's tip
            const Vector3 centre = (a + b + c) / 3;
            // Outward: away from the origin (for the plane: up).
            const Vector3 out = std::string(name) == "builtin:plane" ? Vector3::Up() : centre;
            EXPECT_GT(Vector3::Dot(n, out), 0) << "triangle " << i / 3;
        }
        for (Vector3 v : m->vertices) {
            EXPECT_LE(std::abs(v.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.y), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.z), 0.5f + 1e-5f);
        }
    }
    // An unknown name is an invalid_argument, unlike bad file data, which is a runtime_error.
    EXPECT_THROW(Mesh::Builtin("builtin:teapot"), std::invalid_argument);
}

// The shaped meshes are not convex, so each is checked against its own normals: every
// triangle is wound the way its corners' normals point, the normals have unit length, the
// shape fits the unit box, and its highest point is where pieces get placed on it.
TEST(BuiltinMeshTest, ShapedMeshesAreWoundWithTheirNormalsAndPeakWhereExpected) {
    // A shape with its expected highest vertex and its height range. The swirl stands on y = 0 and
    // reaches 1, while the others are centred on the origin.
    struct Case {
        const char* name;
        Vector3 top;
        float minY, maxY;
    };
    const Case cases[] = {
        {"builtin:capsule", {0, 0.5f, 0}, -0.5f, 0.5f},
        {"builtin:swirl", {0, 1, 0}, 0, 1},
        {"builtin:scoop", {0, 0.45f, 0}, -0.45f, 0.45f},
        {"builtin:double-scoop", {0, 0.5f, 0}, -0.5f, 0.5f},
        {"builtin:spoon", {0, 0.5f, 0}, -0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = Mesh::Builtin(c.name);
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->triangles.size() % 3, 0u);
        ASSERT_FALSE(m->triangles.empty());
        int wound = 0;
        for (std::size_t i = 0; i < m->triangles.size(); i += 3) {
            ASSERT_LT(m->triangles[i + 2], m->vertices.size());
            const auto ia = m->triangles[i], ib = m->triangles[i + 1], ic = m->triangles[i + 2];
            const Vector3 a = m->vertices[ia], b = m->vertices[ib], cc = m->vertices[ic];
            const Vector3 n = Vector3::Cross(b - a, cc - a);
            if (n.SqrMagnitude() < 1e-10f)
                continue;
            // The sum is not normalised, since only the sign of the dot product counts.
            const Vector3 corners = m->normals[ia] + m->normals[ib] + m->normals[ic];
            EXPECT_GT(Vector3::Dot(n, corners), 0) << "triangle " << i / 3;
            ++wound;
        }
        // Skipped slivers are not counted, so a mesh made up of slivers cannot pass without a real
        // check.
        EXPECT_GT(wound, 100);
        std::size_t highest = 0;
        for (std::size_t i = 0; i < m->vertices.size(); ++i) {
            const Vector3 v = m->vertices[i];
            EXPECT_NEAR(m->normals[i].Magnitude(), 1, 1e-4f);
            EXPECT_LE(std::abs(v.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.z), 0.5f + 1e-5f);
            EXPECT_GE(v.y, c.minY - 1e-5f);
            EXPECT_LE(v.y, c.maxY + 1e-5f);
            // The strict comparison keeps the first of several vertices at the same height.
            if (v.y > m->vertices[highest].y)
                highest = i;
        }
        EXPECT_NEAR(m->vertices[highest].x, c.top.x, 1e-4f);
        EXPECT_NEAR(m->vertices[highest].y, c.top.y, 1e-4f);
        EXPECT_NEAR(m->vertices[highest].z, c.top.z, 1e-4f);
        EXPECT_GT(m->normals[highest].y, 0.5f) << "the top faces up";
    }
}

TEST(MeshLoadTest, ReadsPolygonsAsTrianglesAndNamesTheLineOfBadData) {
    // Corner numbers in the file count from 1 and the index list from 0. The four-corner face
    // becomes a fan around its first corner, 0 1 2 and 0 2 3, and the single normal is repeated
    // for each of the four vertices.
    const auto m = Mesh::Load("meshes/quad.obj",
                              "# quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 -1\n"
                              "f 1//1 2//1 3//1 4//1\n");
    EXPECT_EQ(m->vertexCount(), 4);
    EXPECT_EQ(m->triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m->normals[2], (Vector3{0, 0, -1}));

    // Messages give the path and the line of the fault. A mesh without faces has no line to name,
    // because that is known only once the whole text is read.
    const std::pair<const char*, const char*> bad[] = {
        {"v 0 0 0\nv 1 0\n", "bad.obj:2: \"v\" needs 3 numbers"},
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: corner \"3\" refers to a missing entry"},
        {"v 0 0 x\n", "bad.obj:1: \"x\" is not a number"},
        {"v 0 0 0\n", "bad.obj: the mesh has no faces"},
    };
    for (auto [text, message] : bad) {
        try {
            Mesh::Load("bad.obj", text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// The fixture owns the shared assets, and the tests hand plain pointers to the components, so
// comparing addresses tells a shared asset from an own copy.
struct RendererFixture : ::testing::Test {
    World world;
    std::unique_ptr<Material> shared = Material::Load("belt.material", R"({"color": [1, 0, 0]})");
    std::unique_ptr<Mesh> cube = Mesh::Builtin("builtin:cube");
};

TEST_F(RendererFixture, AMaterialInstanceIsSeparateFromTheSharedOne) {
    auto& a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateObject("B").AddComponent<MeshRenderer>();
    a.sharedMaterial = shared.get();
    b.sharedMaterial = shared.get();

    Material& own = a.material();
    // A second call must not copy again, or changes made through the first reference would be lost
    // to the renderer.
    EXPECT_EQ(&a.material(), &own) << "the instance is made once";
    own.mainTextureOffset.x += 0.25f;
    own.color = Color::Blue();
    EXPECT_EQ(shared->mainTextureOffset.x, 0);
    EXPECT_EQ(shared->color, Color::Red());
    EXPECT_EQ(b.drawnMaterial(), shared.get());
    EXPECT_EQ(a.drawnMaterial(), &own);

    // A material kept from the renderer can be given back after another was set.
    auto high = Material::Load("high.material", R"({"color": [0, 1, 0, 1]})");
    a.SetMaterial(*high);
    // A material that was set counts as the renderer's own already, so asking for it gives that
    // very object and not a copy of it.
    EXPECT_EQ(&a.material(), high.get());
    // This needs the first instance to stay alive while the other material was set, with its blue
    // colour kept.
    a.SetMaterial(own);
    EXPECT_EQ(a.drawnMaterial()->color, Color::Blue());
}

TEST_F(RendererFixture, ReadingMeshGivesTheObjectItsOwnCopyAndCopiesKeepIt) {
    GameObject& go = world.CreateObject("Cone");
    auto& filter = go.AddComponent<MeshFilter>();
    filter.sharedMesh = cube.get();
    // The first call copies the cube and makes the copy the filter's current mesh, so sharedMesh
    // then gives the copy too.
    Mesh& own = filter.mesh();
    own.vertices[0] = {9, 9, 9};
    EXPECT_NE(cube->vertices[0], own.vertices[0]);
    EXPECT_EQ(filter.sharedMesh.get(), &own);

    GameObject& copy = world.Instantiate(go);
    auto* copied = copy.GetComponent<MeshFilter>();
    // Asked before mesh() is called on the copy, since that call would itself create an own mesh
    // and hide a missing one.
    ASSERT_TRUE(copied->hasOwnMesh());
    EXPECT_NE(&copied->mesh(), &own);
    EXPECT_EQ(copied->mesh().vertices[0], (Vector3{9, 9, 9}));

    filter.SetMesh(cube.get());
    EXPECT_FALSE(filter.hasOwnMesh());
    // Without a mesh there is nothing to copy, so the call throws and returns no empty mesh.
    EXPECT_THROW(MeshFilter().mesh(), MissingReferenceError);
}

TEST(MaterialLoadTest, RefusesWhatAMaterialFileCannotHold) {
    // A key left out keeps its default, here white. In the colours below, a missing alpha becomes
    // 1, and cc is 204, where 204 / 255 = 0.8.
    const auto m = Material::Load("m.material", R"({"texture": "sprites/belt.png"})");
    EXPECT_EQ(m->texturePath, "sprites/belt.png");
    EXPECT_EQ(m->color, Color::White());
    // Colours take the forms scene files take.
    EXPECT_EQ(Material::Load("m.material", R"({"color": "#ffcc88"})")->color,
              (Color{1, 0.8f, 136 / 255.0f, 1}));
    EXPECT_EQ(Material::Load("m.material", R"({"color": [0.5, 0.5, 0.5]})")->color,
              (Color{0.5f, 0.5f, 0.5f, 1}));
    // Each text is the start of the expected message, so a row may stop before the offending
    // value. JSON columns count from 1: in the second line of the trailing comma row the closing
    // bracket is character 18. The number 1e400 is past the range of a double and is reported at
    // its first digit.
    const std::pair<const char*, const char*> bad[] = {
        {"[1]", "m.material: expected a JSON object, got [1]"},
        {R"({"color": [1, 2]})", "m.material: \"color\" must be [r, g, b], [r, g, b, a] or"},
        {R"({"color": "#ffcc8"})", "m.material: \"color\" must be"},
        {R"({"colour": [1, 1, 1]})", "m.material: unknown key \"colour\""},
        {R"({"texture": 3})", "m.material: \"texture\" must be the path of a sprite (.png), got 3"},
        {R"({"texture": "sounds/pop.wav"})",
         "m.material: \"texture\" must be the path of a sprite (.png), got \"sounds/pop.wav\""},
        {"{\n  \"color\": [1, 1,]\n}", "m.material: malformed JSON at line 2, column 18"},
        {R"({"color": [1e400, 1, 1]})", "m.material: malformed JSON at line 1, column 12"},
    };
    for (auto [text, message] : bad) {
        try {
            Material::Load("m.material", text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

}  // namespace

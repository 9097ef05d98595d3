// Grouping lit meshes into instanced runs, without a GPU.

#include <gtest/gtest.h>

#include <vector>

#include "render/InstanceBatches.h"

namespace Vintrel::Render {
namespace {

MeshInstance Instance(Primitive p, std::uint32_t texture, float tag) {
    MeshInstance m;
    m.mesh = PrimitiveMesh(p);
    m.texture = {texture};
    m.color = {tag, 0, 0, 1};  // tells the instances apart in the data
    return m;
}

struct Run {
    Primitive mesh;
    std::uint32_t texture, first, count;
};

void ExpectRuns(const std::vector<InstanceRun>& got, const std::vector<Run>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].mesh, PrimitiveMesh(want[k].mesh));
        EXPECT_EQ(got[k].texture.id, want[k].texture);
        EXPECT_EQ(got[k].first, want[k].first);
        EXPECT_EQ(got[k].count, want[k].count);
    }
}

TEST(InstanceBatchesTest, SortedListGroupsByMeshAndTextureInListOrder) {
    const std::vector<MeshInstance> meshes = {
        Instance(Primitive::Cone, 0, 0),   Instance(Primitive::Box, 0, 1),
        Instance(Primitive::Cone, 2, 2),   Instance(Primitive::Cone, 0, 3),
        Instance(Primitive::Box, 0, 4),    Instance(Primitive::Cone, 1, 5),
        Instance(Primitive::Sphere, 0, 6), Instance(Primitive::Cone, 0, 7)};
    std::vector<std::uint32_t> order = {0, 1, 2, 3, 4, 5, 6, 7};
    SortByMeshAndTexture(meshes, order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 4, 0, 3, 7, 5, 2, 6}));

    std::vector<InstanceData> instances;
    std::vector<InstanceRun> runs;
    AppendRuns(meshes, order, instances, runs);
    ExpectRuns(runs, {{Primitive::Box, 0, 0, 2},
                      {Primitive::Cone, 0, 2, 3},
                      {Primitive::Cone, 1, 5, 1},
                      {Primitive::Cone, 2, 6, 1},
                      {Primitive::Sphere, 0, 7, 1}});
    ASSERT_EQ(instances.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(instances[i].color[0], meshes[order[i]].color.r) << i;
    }
}

// The blended pass keeps its far-to-near order, so only neighbours merge, and its runs follow
// the opaque ones without joining them.
TEST(InstanceBatchesTest, UnsortedOrderMergesOnlyNeighbours) {
    const std::vector<MeshInstance> meshes = {
        Instance(Primitive::Cone, 0, 0), Instance(Primitive::Cone, 0, 1),
        Instance(Primitive::Box, 0, 2), Instance(Primitive::Cone, 0, 3)};
    std::vector<InstanceData> instances;
    std::vector<InstanceRun> runs;
    const std::vector<std::uint32_t> opaque = {3};
    const std::vector<std::uint32_t> blended = {0, 1, 2, 3};
    AppendRuns(meshes, opaque, instances, runs);
    AppendRuns(meshes, blended, instances, runs);
    ExpectRuns(runs, {{Primitive::Cone, 0, 0, 1},
                      {Primitive::Cone, 0, 1, 2},
                      {Primitive::Box, 0, 3, 1},
                      {Primitive::Cone, 0, 4, 1}});
}

TEST(InstanceBatchesTest, DataHoldsPlacementNormalsColourAndTextureOffset) {
    MeshInstance m;
    m.position = {1, 2, 3};
    m.rotation = Quaternion::Euler(0, 90, 0);
    m.scale = {2, 1, 4};
    m.color = {0.1f, 0.2f, 0.3f, 0.4f};
    m.textureOffset = {0.25f, 0.5f};
    std::vector<InstanceData> instances;
    std::vector<InstanceRun> runs;
    const std::vector<std::uint32_t> order = {0};
    AppendRuns(std::span(&m, 1), order, instances, runs);
    ASSERT_EQ(instances.size(), 1u);
    const InstanceData& d = instances[0];
    // Column-major: the translation is the last column.
    EXPECT_FLOAT_EQ(d.model[12], 1);
    EXPECT_FLOAT_EQ(d.model[13], 2);
    EXPECT_FLOAT_EQ(d.model[14], 3);
    EXPECT_FLOAT_EQ(d.model[15], 1);
    // Local X, scaled by 2 and turned a quarter about Y, lies along world -Z.
    EXPECT_NEAR(d.model[0], 0, 1e-5f);
    EXPECT_NEAR(d.model[2], -2, 1e-5f);
    // Normals scale by the inverse: local X's normal column is half as long, local Z's a quarter.
    EXPECT_NEAR(d.normal[2], -0.5f, 1e-5f);
    EXPECT_NEAR(d.normal[6], 0.25f, 1e-5f);
    EXPECT_NEAR(d.normal[4], 1, 1e-5f);
    EXPECT_FLOAT_EQ(d.color[3], 0.4f);
    EXPECT_FLOAT_EQ(d.uvOffset[0], 0.25f);
    EXPECT_FLOAT_EQ(d.uvOffset[1], 0.5f);
}

}  // namespace
}  // namespace Vintrel::Render

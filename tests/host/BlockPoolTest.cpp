#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "host/BlockPool.h"
#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// Fills a block with a pattern of its own, to tell later whether anything wrote over it.
void Stamp(void* block, std::size_t size, unsigned seed) {
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i);
}
bool HasStamp(const void* block, std::size_t size, unsigned seed) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(seed * 31 + i))
            return false;
    }
    return true;
}

}  // namespace

TEST(BlockPool, BlocksComeInCreationOrderAreReusedAfterAFreeAndChunksGoBackWhenEmpty) {
    constexpr std::size_t kSize = 40;
    BlockPool pool(kSize, 8);
    EXPECT_EQ(pool.blockSize(), kSize);
    // Several chunks' worth: every block distinct, aligned, not overlapping, and those of one
    // chunk one stride after another.
    constexpr unsigned kCount = 2000;
    std::vector<void*> blocks;
    for (unsigned i = 0; i < kCount; ++i) {
        blocks.push_back(pool.Allocate());
        Stamp(blocks.back(), kSize, i);
    }
    EXPECT_EQ(pool.liveBlocks(), kCount);
    EXPECT_GT(pool.chunkCount(), 1u);
    std::size_t adjacent = 0;
    for (unsigned i = 0; i < kCount; ++i) {
        EXPECT_EQ(Address(blocks[i]) % 8, 0u);
        if (i > 0 && Address(blocks[i]) == Address(blocks[i - 1]) + kSize)
            ++adjacent;
    }
    // All but the first block of each chunk follows its predecessor.
    EXPECT_GE(adjacent, kCount - pool.chunkCount());
    std::vector<void*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(Address(sorted[i]), Address(sorted[i - 1]) + kSize);

    // Free every other one: the rest keep their contents, and new blocks take the freed places
    // (no new chunk) without touching a live one.
    std::set<void*> freed;
    for (unsigned i = 0; i < kCount; i += 2) {
        pool.Free(blocks[i]);
        freed.insert(blocks[i]);
    }
    EXPECT_EQ(pool.liveBlocks(), kCount / 2);
    const std::size_t chunks = pool.chunkCount();
    std::vector<void*> again;
    for (unsigned i = 0; i < kCount / 2; ++i) {
        again.push_back(pool.Allocate());
        EXPECT_EQ(freed.count(again.back()), 1u) << "block " << i << " is not a freed one";
        Stamp(again.back(), kSize, kCount + i);
    }
    EXPECT_EQ(pool.chunkCount(), chunks);
    for (unsigned i = 1; i < kCount; i += 2)
        EXPECT_TRUE(HasStamp(blocks[i], kSize, i)) << "live block " << i << " was written over";
    for (unsigned i = 0; i < kCount / 2; ++i)
        EXPECT_TRUE(HasStamp(again[i], kSize, kCount + i));

    // Everything freed: one empty chunk is kept for what comes next, the others go back.
    for (unsigned i = 1; i < kCount; i += 2)
        pool.Free(blocks[i]);
    for (void* b : again)
        pool.Free(b);
    EXPECT_EQ(pool.liveBlocks(), 0u);
    EXPECT_EQ(pool.chunkCount(), 1u);
    // Taking one and giving it back at the edge of a chunk does not take or return chunks.
    void* one = pool.Allocate();
    EXPECT_EQ(pool.chunkCount(), 1u);
    pool.Free(one);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

TEST(BlockPool, SizesAndAlignmentsAreKept) {
    struct Case {
        std::size_t size, align, stride;
    };
    for (const Case c : {Case{1, 1, 8}, Case{8, 4, 8}, Case{12, 4, 16}, Case{264, 8, 264},
                         Case{100, 64, 128}, Case{1024, 16, 1024}}) {
        BlockPool pool(c.size, c.align);
        EXPECT_EQ(pool.blockSize(), c.stride) << c.size << "/" << c.align;
        std::vector<void*> blocks;
        for (int i = 0; i < 300; ++i) {
            blocks.push_back(pool.Allocate());
            EXPECT_EQ(Address(blocks.back()) % c.align, 0u) << c.size << "/" << c.align;
            std::memset(blocks.back(), 0xab, c.size);
        }
        for (void* b : blocks)
            pool.Free(b);
        EXPECT_EQ(pool.liveBlocks(), 0u);
    }
}

TEST(BlockPool, ABlockFreedThroughAnotherPoolGoesBackToItsOwn) {
    // As when a module loaded beside the executable holds a second copy of a type's pool.
    BlockPool mine(48, 8), other(48, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 500; ++i)
        blocks.push_back(mine.Allocate());
    void* held = other.Allocate();
    for (void* b : blocks)
        other.Free(b);
    EXPECT_EQ(mine.liveBlocks(), 0u);
    EXPECT_EQ(other.liveBlocks(), 1u);
    EXPECT_EQ(mine.chunkCount(), 1u);
    other.Free(held);
    EXPECT_EQ(other.liveBlocks(), 0u);
    EXPECT_EQ(other.chunkCount(), 1u);
}

TEST(BlockPool, BlocksMadeOnOneThreadMayBeFreedOnAnotherWhileItGoesOnAllocating) {
    BlockPool pool(32, 8);
    constexpr int kCount = 20000;
    std::vector<void*> made(kCount);
    for (void*& b : made)
        b = pool.Allocate();
    std::thread other([&] {
        for (void* b : made)
            pool.Free(b);
    });
    std::vector<void*> mine;
    for (int i = 0; i < kCount; ++i)
        mine.push_back(pool.Allocate());
    other.join();
    EXPECT_EQ(pool.liveBlocks(), static_cast<std::size_t>(kCount));
    const std::set<void*> distinct(mine.begin(), mine.end());
    EXPECT_EQ(distinct.size(), mine.size());
    for (void* b : mine)
        pool.Free(b);
    EXPECT_EQ(pool.liveBlocks(), 0u);
}

namespace {

class Small : public ComponentOf<Small> {
public:
    int value = 0;
};
class Wide : public ComponentOf<Wide> {
public:
    double values[12] = {};
};
// Derived from a pooled class without a pool of its own: same size, then larger.
class SameSize : public Small {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SameSize>(); }
};
class Larger : public Small {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Larger>(); }
    double extra[20] = {};
};
// Frees its own object during the update phase.
class SelfDestroyer : public ComponentOf<SelfDestroyer> {
protected:
    void Update() override {
        if (world().time().frameCount == 2)
            world().Destroy(gameObject());
    }
};
struct alignas(64) Aligned64 {
    double x = 0;
};
class OverAligned : public ComponentOf<OverAligned> {
public:
    Aligned64 a;
};

}  // namespace

TEST(BlockPool, EachComponentClassObjectsAndLifeBlocksComeFromTheirPoolsAndGoBack) {
    {
        // The first component ever attached makes what the index keeps for good.
        World warm;
        warm.CreateObject("Warm").AddComponent<Small>();
    }
    BlockPool& small = BlockPool::Of<Small>();
    BlockPool& wide = BlockPool::Of<Wide>();
    BlockPool& objects = BlockPool::Of<GameObject>();
    BlockPool& lives = BlockPool::Of<LifeBlock>();
    const std::size_t small0 = small.liveBlocks(), wide0 = wide.liveBlocks(),
                      objects0 = objects.liveBlocks(), lives0 = lives.liveBlocks();
    Ref<Small> kept;
    {
        World w;
        const std::size_t worldObjects = objects.liveBlocks(), worldLives = lives.liveBlocks();
        constexpr int kObjects = 10000;
        std::vector<Small*> smalls;
        for (int i = 0; i < kObjects; ++i) {
            GameObject& o = w.CreateObject("Cone");
            smalls.push_back(&o.AddComponent<Small>());
            smalls.back()->value = i;
            o.AddComponent<Wide>().values[11] = i;
            o.AddComponent<SameSize>().value = -i;
            o.AddComponent<Larger>().value = -i;  // from the heap
        }
        EXPECT_EQ(small.liveBlocks(), small0 + 2 * kObjects);  // Small and SameSize
        EXPECT_EQ(wide.liveBlocks(), wide0 + kObjects);
        EXPECT_EQ(objects.liveBlocks(), worldObjects + kObjects);
        EXPECT_EQ(lives.liveBlocks(), worldLives + 5 * kObjects);
        // Made one after another, they lie one after another (but at chunk edges).
        std::size_t adjacent = 0;
        for (std::size_t i = 1; i < smalls.size(); ++i) {
            adjacent += Address(smalls[i]) - Address(smalls[i - 1]) ==
                        2 * small.blockSize();  // a SameSize between
        }
        EXPECT_GT(adjacent, smalls.size() * 9 / 10);
        kept = smalls[4];

        // Destroying some in a frame frees their blocks at its end; new ones take them.
        for (int i = 0; i < kObjects; i += 2)
            w.Destroy(smalls[static_cast<std::size_t>(i)]->gameObject());
        w.Step(1.0f / 60);
        EXPECT_FALSE(kept);
        EXPECT_EQ(small.liveBlocks(), small0 + kObjects);
        const std::size_t smallChunks = small.chunkCount();
        for (int i = 0; i < kObjects / 2; ++i)
            w.CreateObject("Again").AddComponent<Small>().value = 7;
        EXPECT_EQ(small.chunkCount(), smallChunks);
        for (int i = 1; i < kObjects; i += 2)
            EXPECT_EQ(smalls[static_cast<std::size_t>(i)]->value, i);

        // Objects that destroy themselves while the frame walks them.
        for (int i = 0; i < 100; ++i)
            w.CreateObject("Goes").AddComponent<SelfDestroyer>();
        for (int f = 0; f < 3; ++f)
            w.Step(1.0f / 60);
        EXPECT_EQ(BlockPool::Of<SelfDestroyer>().liveBlocks(), 0u);
    }
    EXPECT_EQ(small.liveBlocks(), small0);
    EXPECT_EQ(wide.liveBlocks(), wide0);
    EXPECT_EQ(objects.liveBlocks(), objects0);
    // The life block of the kept reference outlives the world, and goes with the reference.
    EXPECT_FALSE(kept);
    EXPECT_EQ(lives.liveBlocks(), lives0 + 1);
    kept = nullptr;
    EXPECT_EQ(lives.liveBlocks(), lives0);
}

TEST(BlockPool, AComponentAlignedBeyondTheDefaultIsAlignedAndCopiesFromATemplate) {
    World w;
    GameObject& original = w.CreateDormantObject("T", w.templateScene());
    original.AddComponent<OverAligned>().a.x = 3;
    for (int i = 0; i < 100; ++i) {
        GameObject& copy = w.Instantiate(original);
        auto* c = copy.GetComponent<OverAligned>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Address(c) % 64, 0u);
        EXPECT_EQ(Address(&c->a) % 64, 0u);
        EXPECT_EQ(c->a.x, 3);
    }
}

#include "render/HeapPrimer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Vintrel::Render {
namespace {

constexpr std::size_t kMb = std::size_t{1} << 20;

[[maybe_unused]] long FaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// What a driver takes on the window's thread: a multisampled buffer and a scene's worth of
// small blocks, every page written. The page faults it took.
[[maybe_unused]] long FaultsOfDriverLikeAllocations() {
    const long before = FaultsOfThisThread();
    std::vector<char*> taken;
    taken.push_back(static_cast<char*>(std::malloc(8 * kMb)));
    for (int i = 0; i < 160; ++i)
        taken.push_back(static_cast<char*>(std::malloc(64 * 1024)));
    std::size_t sizes = 0;
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::size_t size = k == 0 ? 8 * kMb : 64 * 1024;
        for (std::size_t at = 0; at < size; at += 4096)
            static_cast<volatile char*>(taken[k])[at] = 1;
        sizes += size;
    }
    const long faults = FaultsOfThisThread() - before;
    for (char* block : taken)
        std::free(block);
    EXPECT_EQ(sizes, 18 * kMb);
    return faults;
}

TEST(HeapPrimerTest, WhatThisThreadAllocatesNextFindsItsPagesInPlace) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "priming is for glibc's heap, without address checks";
#else
    // The C library's own limit for memory it maps apart from the heap, held where it is (as
    // any other mallopt call holds it): without priming, every page of the 18 MB is a fault.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    EXPECT_GT(FaultsOfDriverLikeAllocations(), 3000);
    {
        HeapPrimer primer(24 * kMb);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!primer.done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(primer.done());
    }
    EXPECT_LT(FaultsOfDriverLikeAllocations(), 100);
#endif
}

TEST(HeapPrimerTest, ReleasedBeforeItsHelperIsDoneItStopsAndTheHeapStaysSound) {
    HeapPrimer primer(HeapPrimer::kMaxBytes * 4);  // more than it takes
    primer.Release();
    primer.Release();
    // The heap hands out and takes back memory as ever.
    std::vector<char*> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(1 * kMb)));
        ASSERT_NE(blocks.back(), nullptr);
        blocks.back()[0] = static_cast<char>(i);
        blocks.back()[kMb - 1] = static_cast<char>(i);
    }
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(blocks[i][0], static_cast<char>(i));
        EXPECT_EQ(blocks[i][kMb - 1], static_cast<char>(i));
        std::free(blocks[i]);
    }
}

}  // namespace
}  // namespace Vintrel::Render

#include "host/platform/Heap.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__GLIBC__) && defined(__linux__)
namespace Vintrel::Host {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The flags of the mapping that holds `address`, as /proc/self/smaps lists them, and whether
// that mapping reaches `end`.
struct Mapping {
    std::string flags;
    bool reachesEnd = false;
};

Mapping MappingOf(std::uintptr_t address, std::uintptr_t end) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    Mapping found;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
            if (inside)
                found.reachesEnd = end <= to;
            continue;
        }
        if (inside && line.starts_with("VmFlags:"))
            found.flags = line.substr(8) + " ";
    }
    return found;
}

TEST(Heap, TheReserveIsHeapSpaceAdvisedForLargePagesAndKeepsMidSizedBlocks) {
    constexpr std::size_t kReserve = std::size_t{16} << 20;
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const LargePageRange range = PrepareHeapForOneRun(kReserve);
    if (kSanitized) {
        EXPECT_EQ(range.begin, range.end) << "the sanitizer's allocator is not glibc's heap";
        GTEST_SKIP() << "nothing to prepare under AddressSanitizer";
    }
    ASSERT_LT(range.begin, range.end);
    EXPECT_EQ(range.begin % kLargePage, 0u);
    EXPECT_EQ(range.end % kLargePage, 0u);
    // At most the large page holding the reserve's head and the one cut at its top are left out.
    EXPECT_GE(range.end - range.begin, kReserve - 2 * kLargePage);
    EXPECT_LE(range.end, reinterpret_cast<std::uintptr_t>(sbrk(0)));

    const Mapping mapping = MappingOf(range.begin, range.end);
    EXPECT_NE(mapping.flags.find(" hg "), std::string::npos) << "VmFlags:" << mapping.flags;
    EXPECT_TRUE(mapping.reachesEnd);

    // A block far above glibc's usual mapping threshold is cut from the reserve, not mapped on
    // its own, and the heap's next blocks start at the first large page, not in the small pages
    // of the one below it.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(std::size_t{3} << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_GE(at + 8192, range.begin);
    EXPECT_LT(at, range.end);
    std::free(block);
}

TEST(Heap, AReserveTooSmallOrTooLargeForTheSettingsIsLeftAlone) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1} << 20, std::size_t{64} << 20}) {
        const LargePageRange range = PrepareHeapForOneRun(bytes);
        EXPECT_EQ(range.begin, range.end) << bytes;
    }
}

}  // namespace
}  // namespace Vintrel::Host
#endif

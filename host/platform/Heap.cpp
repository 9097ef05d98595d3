#include "host/platform/Heap.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VINTREL_HEAP_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VINTREL_HEAP_SANITIZED 1
#endif

#if defined(__GLIBC__) && defined(__linux__) && !defined(VINTREL_HEAP_SANITIZED)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace Vintrel::Host {

#if defined(__GLIBC__) && defined(__linux__) && !defined(VINTREL_HEAP_SANITIZED)

namespace {
// Volatile: the block is never read, and a compiler may drop an allocation nobody reads.
void* volatile keptOutOfUse = nullptr;
}  // namespace

LargePageRange PrepareHeapForOneRun(std::size_t bytes) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    // The largest threshold glibc takes for mapping blocks on their own is 32 MiB.
    constexpr std::size_t kMostBytes = std::size_t{30} << 20;
    if (bytes < 2 * kLargePage)
        return {};
    if (bytes > kMostBytes)
        return {};
    // The heap keeps what is freed at its top instead of handing it back and growing again.
    // One block as large as the reserve, taken from the heap rather than mapped on its own,
    // makes the heap grow past it; freed, it is the heap's free top, from which the next blocks
    // are cut. Only its first page is written.
    if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes * 2)) != 1 ||
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + kLargePage)) != 1)
        return {};
    void* block = std::malloc(bytes);
    // From now on blocks of up to a quarter of the reserve come from the heap too, so they
    // share its large pages.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes / 4));
    if (!block)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (top < start + bytes)
        return {};  // the block did not come from the heap's contiguous space
    // Whole large pages only: the one holding the block's head already has small pages.
    const std::uintptr_t begin = (start + kLargePage) & ~(kLargePage - 1);
    const std::uintptr_t end = top & ~(kLargePage - 1);
    if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0)
        return {};
    // The rest of that large page would be taken 4 KiB fault by fault by the next blocks. One
    // block that is kept and never written past its head fills it, so the heap goes on at the
    // first large page; its untouched pages are never backed.
    constexpr std::size_t kSmallPage = 4096;
    if (const std::size_t rest = begin - start; rest > 2 * kSmallPage) {
        keptOutOfUse = std::malloc(rest - kSmallPage);
    }
    return {begin, end};
}

#else

LargePageRange PrepareHeapForOneRun(std::size_t) {
    return {};
}

#endif

}  // namespace Vintrel::Host

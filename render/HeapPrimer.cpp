#include "render/HeapPrimer.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <unistd.h>
#define VINTREL_PRIMES_HEAP 1
#endif

namespace Vintrel::Render {

namespace {

#if defined(VINTREL_PRIMES_HEAP)
// Each block is below the size from which the C library maps memory of its own, so that it
// comes from the heap and goes back to it.
constexpr std::size_t kBlockBytes = std::size_t{8} << 20;
constexpr int kHeapServesUpTo = 32 << 20;
constexpr int kHeapKeeps = 64 << 20;
#endif

}  // namespace

std::size_t HeapPrimer::FirstFrameBytes(int width, int height, int samples) {
    const auto texels = static_cast<std::size_t>(std::max(width, 0)) *
                        static_cast<std::size_t>(std::max(height, 0)) *
                        static_cast<std::size_t>(std::max(samples, 1));
    return (std::size_t{32} << 20) + texels * 8;
}

HeapPrimer::HeapPrimer(std::size_t bytes) {
#if defined(VINTREL_PRIMES_HEAP)
    bytes = std::min(bytes, kMaxBytes);
    if (bytes == 0)
        return;
    mallopt(M_MMAP_THRESHOLD, kHeapServesUpTo);
    mallopt(M_TRIM_THRESHOLD, kHeapKeeps);
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t size = std::min(left, kBlockBytes);
        char* block = static_cast<char*>(std::malloc(size));
        if (!block)
            break;
        blocks_.push_back(block);
        sizes_.push_back(size);
        left -= size;
    }
    if (!blocks_.empty())
        helper_ = std::thread([this] { Touch(); });
#else
    static_cast<void>(bytes);
#endif
}

HeapPrimer::~HeapPrimer() {
    Release();
}

void HeapPrimer::Touch() {
#if defined(VINTREL_PRIMES_HEAP)
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Written through a volatile pointer: the blocks are freed unread, and the writes must
        // happen all the same.
        volatile char* block = blocks_[b];
        for (std::size_t at = 0; at < sizes_[b]; at += page) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            block[at] = 0;
        }
    }
    done_.store(true, std::memory_order_release);
#endif
}

void HeapPrimer::Release() {
    stop_.store(true, std::memory_order_relaxed);
    if (helper_.joinable())
        helper_.join();
    // Last taken first: each goes back beside the free top of the heap.
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
        std::free(*it);
    blocks_.clear();
    sizes_.clear();
}

}  // namespace Vintrel::Render

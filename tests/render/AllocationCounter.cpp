/*
 * Replaces the global allocation operators so that each request passes through one counter before
 * it reaches the C allocator. The new forms differ only in alignment and in how they report
 * failure, and all the delete forms end in the same free. A caller reads the count before and
 * after a piece of work and compares the two.
 */
#include "tests/render/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every form is replaced, also the ones nobody here calls: a library (the OpenGL driver) that
// allocates with one form and frees with another must meet the same allocator.

namespace {

// Atomic because threads may allocate at the same time, and constant-initialised, so allocations
// made by other static initialisers are counted too.
std::atomic<std::size_t> gCount{0};

// Counts the attempt first, so a failed request counts as well. Returns null on failure.
void* Allocate(std::size_t n, std::size_t align) {
    ++gCount;
    // malloc(0) may return null, which AllocateOrThrow would take for a failure.
    if (n == 0)
        n = 1;
    // The forms without an alignment pass 0 and so come this way.
    if (align <= alignof(std::max_align_t))
        return std::malloc(n);
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64
    // = 128.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}

void* AllocateOrThrow(std::size_t n, std::size_t align) {
    if (void* p = Allocate(n, align))
        return p;
    throw std::bad_alloc();
}

}  // namespace

std::size_t AllocationCount() {
    return gCount.load();
}

void* operator new(std::size_t n) {
    return AllocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n, 0);
}
// The nothrow forms skip AllocateOrThrow and hand a null result to the caller.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}

// free accepts null and memory from both malloc and aligned_alloc, so no delete form needs its
// size or alignment argument.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

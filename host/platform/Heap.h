#pragma once
// Heap settings for a short process that builds a whole level at once and then ends.

#include <cstddef>
#include <cstdint>

namespace Vintrel::Host {

// The part of the heap that PrepareHeapForOneRun asked to have backed by large pages.
struct LargePageRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;  // begin == end: nothing was asked (sanitizer build, other libc)
};

// Grows the heap by `bytes` at once and asks the kernel to back that space with 2 MiB pages
// where it can, and keeps blocks of up to `bytes` / 4 in the heap instead of mapping each on
// its own. A level's start-up touches a few megabytes of new heap; taken 4 KiB page by page
// that is a thousand page faults. Nothing is allocated beyond the address space: a page is
// backed when it is first touched, as before. Call it once, early, from the main thread.
// Without glibc, or under AddressSanitizer (which has its own allocator), it does nothing.
LargePageRange PrepareHeapForOneRun(std::size_t bytes);

}  // namespace Vintrel::Host

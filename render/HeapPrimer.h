#pragma once
// Heap memory of the calling thread made ready while that thread waits for something else.
//
// A software OpenGL driver fills fresh memory as the window opens and again as the first frame
// is drawn (its multisampled buffers, its textures, the first frame's scene), and every page it
// touches for the first time costs a page fault: a few microseconds each on a virtual machine,
// tens of milliseconds over a launch. The window system's start (glfwInit) is mostly waiting for
// the display server's answers. A primer takes blocks of this thread's heap and has a helper
// thread touch their pages during that wait; when the wait is over the helper stops where it is
// and the blocks go back to the heap, which keeps them, so that the driver's allocations on this
// thread find their pages in place.
//
//     HeapPrimer primer(HeapPrimer::FirstFrameBytes(540, 960, 4));  // before other threads
//     ...
//     glfwInit();
//     primer.Release();  // the helper stops; the blocks are the heap's again
//
// The C library is told to serve allocations up to 32 MB from the heap and to keep up to 64 MB
// of freed heap (the driver frees and allocates its buffers every frame). Where the C library is
// not glibc, and in builds with address checks, a primer does nothing.

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace Vintrel::Render {

class HeapPrimer {
public:
    // At most this much is primed: the heap keeps no more than 64 MB of freed memory.
    static constexpr std::size_t kMaxBytes = std::size_t{56} << 20;

    // What a software driver and the game's first frame take from the heap of the window's
    // thread: the multisampled colour and depth buffers (4 bytes a sample each) and, measured
    // for the game's scenes, about 32 MB more (the first frame's binned scene, the textures, the
    // driver's own state).
    static std::size_t FirstFrameBytes(int width, int height, int samples);

    // Takes `bytes` (at most kMaxBytes) of the calling thread's heap and starts touching it.
    explicit HeapPrimer(std::size_t bytes);
    // Release().
    ~HeapPrimer();
    HeapPrimer(const HeapPrimer&) = delete;
    HeapPrimer& operator=(const HeapPrimer&) = delete;

    // Stops the helper where it is and hands the blocks back to the heap. Call it on the thread
    // that made the primer; later calls do nothing.
    void Release();
    // Whether the helper has touched every page (false where priming is not done).
    bool done() const { return done_.load(std::memory_order_acquire); }

private:
    void Touch();

    std::vector<char*> blocks_;
    std::vector<std::size_t> sizes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread helper_;
};

}  // namespace Vintrel::Render

#include "host/BlockPool.h"

#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VINTREL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VINTREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VINTREL_POISON(p, n) ((void)(p), (void)(n))
#define VINTREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Vintrel::Host {

// The head of a chunk; its blocks follow. A free block holds the next free block of its chunk.
// (A sanitizer build keeps free and never-used blocks poisoned, so that a read of a freed
// object is caught as on the heap, until its block is handed out again.)
struct BlockPool::Chunk {
    BlockPool* pool;
    Chunk* prev = nullptr;  // in the pool's list of chunks with room
    Chunk* next = nullptr;
    void* free = nullptr;    // freed blocks, last freed first
    std::size_t used = 0;    // live blocks
    std::size_t bumped = 0;  // blocks handed out at least once (the rest were never used)
    bool listed = false;     // in the list of chunks with room

    explicit Chunk(BlockPool& p) : pool(&p) {}
    char* Block(std::size_t i) {
        return reinterpret_cast<char*>(this) + pool->first_ + i * pool->stride_;
    }
};

namespace {
std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}
}  // namespace

BlockPool::BlockPool(std::size_t size, std::size_t align) {
    const std::size_t a = std::max(align, alignof(void*));
    stride_ = RoundUp(std::max<std::size_t>({size, 1, sizeof(void*)}), a);
    first_ = RoundUp(sizeof(Chunk), a);
    capacity_ = (kChunkBytes - first_) / stride_;
}

BlockPool::~BlockPool() {
    // Only pools made for a test end: they must be empty then, but for a kept chunk.
    while (head_) {
        Chunk* c = head_;
        Unlink(*c);
        if (c->used == 0)
            Release(*c);
    }
}

BlockPool::Chunk* BlockPool::NewChunk() {
    void* memory = ::operator new (kChunkBytes, std::align_val_t{kChunkBytes});
    Chunk* c = new (memory) Chunk(*this);
    VINTREL_POISON(c->Block(0), capacity_ * stride_);
    ++chunks_;
    ++empty_;
    return c;
}

void BlockPool::Release(Chunk& c) {
    VINTREL_UNPOISON(c.Block(0), capacity_ * stride_);
    c.~Chunk();
    ::operator delete (static_cast<void*>(&c), std::align_val_t{kChunkBytes});
    --chunks_;
    --empty_;
}

void BlockPool::Unlink(Chunk& c) {
    (c.prev ? c.prev->next : head_) = c.next;
    (c.next ? c.next->prev : tail_) = c.prev;
    c.prev = c.next = nullptr;
    c.listed = false;
}

void BlockPool::PushFront(Chunk& c) {
    c.prev = nullptr;
    c.next = head_;
    (head_ ? head_->prev : tail_) = &c;
    head_ = &c;
    c.listed = true;
}

void BlockPool::PushBack(Chunk& c) {
    c.next = nullptr;
    c.prev = tail_;
    (tail_ ? tail_->next : head_) = &c;
    tail_ = &c;
    c.listed = true;
}

void* BlockPool::Allocate() {
    const std::lock_guard lock(mutex_);
    if (!head_)
        PushBack(*NewChunk());
    Chunk& c = *head_;
    void* block;
    if (c.free) {
        block = c.free;
        VINTREL_UNPOISON(block, stride_);
        c.free = *static_cast<void**>(block);
    } else {
        block = c.Block(c.bumped++);
        VINTREL_UNPOISON(block, stride_);
    }
    if (c.used++ == 0)
        --empty_;
    ++live_;
    if (!c.free && c.bumped == capacity_)
        Unlink(c);
    return block;
}

void BlockPool::Free(void* block) noexcept {
    if (!block)
        return;
    auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) &
                                       ~static_cast<std::uintptr_t>(kChunkBytes - 1));
    // The block goes back to the pool that made it, whichever was asked: a module loaded
    // beside the executable may hold a second copy of a type's pool.
    c->pool->FreeInChunk(*c, block);
}

void BlockPool::FreeInChunk(Chunk& c, void* block) noexcept {
    const std::lock_guard lock(mutex_);
    *static_cast<void**>(block) = c.free;
    c.free = block;
    VINTREL_POISON(block, stride_);
    --live_;
    if (--c.used > 0) {
        if (!c.listed)
            PushFront(c);
        return;
    }
    // Empty: one such chunk is kept for what comes next, any further one goes back.
    if (c.listed)
        Unlink(c);
    ++empty_;
    if (empty_ > 1) {
        Release(c);
        return;
    }
    PushBack(c);
}

std::size_t BlockPool::liveBlocks() const {
    const std::lock_guard lock(mutex_);
    return live_;
}

std::size_t BlockPool::chunkCount() const {
    const std::lock_guard lock(mutex_);
    return chunks_;
}

}  // namespace Vintrel::Host

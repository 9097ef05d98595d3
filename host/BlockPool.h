#pragma once
// BlockPool: the storage of one kind of small object (a component class, game objects, the
// life blocks of references), kept together so that the objects of a kind made one after
// another sit one after another in memory, whatever else was made between them.
//
// A frame of a large scene visits thousands of cones, each through its game object, its
// components and the life blocks of the references it checks. From the general heap those
// lie wherever each allocation happened to land, mixed with everything else of that size, so
// a frame touches many lines of which it reads a few bytes; from a pool of their own, the
// objects of a kind fill the lines the frame reads and come in the order the frame walks.
//
// Blocks never move while allocated. A chunk whose blocks are all free goes back to the heap
// (except the last one of a pool, kept for the next object). Any thread may allocate or free
// (a lock guards each pool): a scene may be built on one thread and run on another.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace Vintrel::Host {

class BlockPool {
public:
    // Blocks of `size` bytes at `align`. A size of 0 is taken as 1.
    BlockPool(std::size_t size, std::size_t align);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Whether the pool keeps blocks of this size: anything larger goes to the heap.
    static constexpr std::size_t kLargestBlock = 1024;
    static constexpr std::size_t kLargestAlign = 64;
    static constexpr bool Keeps(std::size_t size, std::size_t align) {
        return size <= kLargestBlock && align <= kLargestAlign;
    }

    void* Allocate();
    // Gives a block back to the pool it came from (which need not be this one).
    void Free(void* block) noexcept;

    std::size_t blockSize() const { return stride_; }
    // Blocks handed out and not yet freed; chunks held.
    std::size_t liveBlocks() const;
    std::size_t chunkCount() const;

    // The pool of one type, made on first use and never destroyed (objects may be freed while
    // the process exits, after every static has gone).
    template <class T>
    static BlockPool& Of() {
        static BlockPool& pool = *new BlockPool(sizeof(T), alignof(T));
        return pool;
    }

private:
    struct Chunk;
    static constexpr std::size_t kChunkBytes = 16 * 1024;

    Chunk* NewChunk();
    void Unlink(Chunk& c);
    void PushFront(Chunk& c);
    void PushBack(Chunk& c);
    void Release(Chunk& c);
    void FreeInChunk(Chunk& c, void* block) noexcept;

    mutable std::mutex mutex_;
    std::size_t stride_;    // block size rounded up to the alignment
    std::size_t first_;     // offset of the first block in a chunk
    std::size_t capacity_;  // blocks in a chunk
    // The chunks with a free block, the one to take from first at the front; chunks with
    // holes come before empty ones, so that the holes fill first.
    Chunk* head_ = nullptr;
    Chunk* tail_ = nullptr;
    std::size_t chunks_ = 0;
    std::size_t empty_ = 0;  // chunks without a live block (at most one is kept)
    std::size_t live_ = 0;
};

// Class-wide allocation from the pool of T, for a class's own operator new and delete:
//
//     static void* operator new(std::size_t n) { return PooledAllocation<T>::New(n); }
//     static void operator delete(void* p, std::size_t n) { PooledAllocation<T>::Delete(p, n); }
//     (and the same pair with std::align_val_t)
//
// `new T` takes a block of T's pool and `delete` (also through a base with a virtual
// destructor, which passes the size of the object's own class) gives it back. A class derived
// from T with a size of its own uses the heap: the size that reaches these functions says
// which.
template <class T>
struct PooledAllocation {
    static constexpr bool kPooled = BlockPool::Keeps(sizeof(T), alignof(T));
    static void* New(std::size_t size) {
        if (kPooled && size == sizeof(T))
            return BlockPool::Of<T>().Allocate();
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return ::operator new (size, std::align_val_t{alignof(T)});
        else
            return ::operator new(size);
    }
    static void Delete(void* p, std::size_t size) noexcept {
        if (kPooled && size == sizeof(T)) {
            BlockPool::Of<T>().Free(p);
            return;
        }
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete (p, std::align_val_t{alignof(T)});
        else
            ::operator delete(p);
    }
    // A derived class aligned beyond the default comes here: it never shares T's blocks.
    static void* New(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void Delete(void* p, std::size_t /*size*/, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }
};

}  // namespace Vintrel::Host

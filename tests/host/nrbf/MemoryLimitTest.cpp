// Reads hostile and merely large save files of up to 4 MB under a 64 MB limit on the heap.
// This test program counts every allocation it makes; while the limit is armed, one that
// would take the live total past it fails with bad_alloc, as a system out of memory would.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "tests/host/nrbf/StreamBuilder.h"

namespace {

// The operators below keep these totals together. g_live is the sum of malloc_usable_size over
// live blocks, g_peak its highest value since the test last reset it, and g_limit the ceiling,
// disarmed at the largest size_t. They have constant initialisers, so an allocation by another
// static constructor already finds them set. Nothing locks them, so allocations must come from one
// thread at a time.
std::size_t g_live = 0;
std::size_t g_peak = 0;
std::size_t g_limit = static_cast<std::size_t>(-1);

// Returns null on failure and leaves throwing to the caller, so the throwing and nothrow operators
// share it. Size 0 is raised to 1 because operator new must return a non-null pointer. For larger
// alignments the size is rounded up to a multiple: 100 bytes at alignment 64 becomes 128.
void* Allocate(std::size_t size, std::size_t alignment) {
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size == 0 ? 1 : size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p == nullptr)
        return nullptr;
    // The usable size may exceed the request. Counting it here and in Release keeps the total
    // balanced, even for deletes that get no size.
    const std::size_t usable = malloc_usable_size(p);
    // Subtracting instead of adding avoids overflow when the limit is the largest size_t. It
    // relies on g_live never being above g_limit, which this check keeps true while the limit is
    // armed.
    if (usable > g_limit - g_live) {
        std::free(p);
        return nullptr;
    }
    g_live += usable;
    g_peak = std::max(g_peak, g_live);
    return p;
}

// Accepts null, as delete must. The size has to be read before free, since the block can't be
// asked afterwards.
void Release(void* p) noexcept {
    if (p != nullptr) {
        g_live -= malloc_usable_size(p);
        std::free(p);
    }
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// Replacing the global operators makes the count cover the whole program, containers and the test
// framework included. Every form has to go through Allocate and Release, or g_live would drift.
void* operator new(std::size_t n) {
    return AllocateOrThrow(n, alignof(std::max_align_t));
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n, alignof(std::max_align_t));
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, alignof(std::max_align_t));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, alignof(std::max_align_t));
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The size passed in is ignored; Release asks the allocator, so sized and unsized deletes subtract
// the same amount.
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
// Blocks from aligned_alloc are released with plain free too, so the alignment isn't needed.
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Testing::StreamBuilder;

constexpr std::size_t kFileSize = 4 << 20;
constexpr std::size_t kLimit = 64 << 20;

// Writes the list's class record and then its member values in declared order: a reference to id +
// 1, the size, and version 1. The caller must write the array with id + 1 next, or the reference
// stays unresolved.
void ListHeader(StreamBuilder& b, std::int32_t id, std::int32_t size, BinaryType items) {
    b.Class(
         id, Format::kListType,
         {{"_items", items}, {"_size", BinaryType::Primitive}, {"_version", BinaryType::Primitive}})
        .Ref(id + 1)
        .I32(size)
        .I32(1);
}

// Fills a list's _items array with elements from `element` until the file is nearly 4 MB.
std::vector<std::uint8_t> List(BinaryType items,
                               const std::function<void(StreamBuilder&, std::int32_t)>& element,
                               std::size_t elementBytes, std::size_t extraBytes = 0) {
    StreamBuilder b;
    b.bytes.reserve(kFileSize);
    // elementBytes is the encoded size of one element, and extraBytes covers one oversized
    // element. The 512 bytes leave room for the records around the array. With 6-byte elements
    // this gives 4,193,792 / 6 = 698,965 elements.
    const auto count = static_cast<std::int32_t>((kFileSize - 512 - extraBytes) / elementBytes);
    b.Header();
    ListHeader(b, 1, count, items);
    // The record type must match the declared member type: 0x11 is an array of strings, 0x10 an
    // array of objects. Id 2 is what ListHeader referred to, as it was given id 1.
    b.Byte(items == BinaryType::StringArray ? 0x11 : 0x10).I32(2).I32(count);
    for (std::int32_t i = 0; i < count; ++i)
        element(b, i);
    b.End();
    return b.bytes;
}

struct BigFile {
    const char* name;
    // A function, not the bytes, so that only one file is in memory at a time.
    std::function<std::vector<std::uint8_t>()> make;
    bool reads = false;  // a file of the shape the game writes must still be read
};

std::vector<BigFile> BigFiles() {
    return {
        {"manyStores",  // 3,300 entities with 50 purchased names each, as the game writes them
         [] {
             Dictionary root;
             // This makes 165,000 names, all with different text, so none can be stored as a
             // reference to an earlier one.
             for (int e = 0; e < 3300; ++e) {
                 StringList names;
                 for (int n = 0; n < 50; ++n)
                     names.items.push_back("Item-" + std::to_string(e) + "-" + std::to_string(n));
                 root.entries.push_back(
                     Entry{"entity-" + std::to_string(e) + "-store",
                           Dictionary{{{"Vintrel.Gameplay.Store.StoreUI", std::move(names)}}}});
             }
             return Write(root);
         },
         true},
        {"emptyNames",  // accepted: 700,000 empty strings
         [] {
             return List(
                 BinaryType::StringArray,
                 [](StreamBuilder& b, std::int32_t i) { b.String(10 + i, ""); }, 6);
         }},
        {"namesWithLargeIds",  // accepted: ids no dense index can hold
         [] {
             // The highest id is 0x40000000 + 7 * 698,964 = 1,078,634,572, which still fits in an
             // int32.
             return List(
                 BinaryType::StringArray,
                 [](StreamBuilder& b, std::int32_t i) { b.String(0x40000000 + 7 * i, ""); }, 6);
         }},
        {"oneNameEverywhere",  // refused: a 64 KB string behind every element
         [] {
             return List(
                 BinaryType::StringArray,
                 [](StreamBuilder& b, std::int32_t i) {
                     // Each reference takes 5 bytes, so 825,651 elements fit. A reader that copied
                     // the 64 KB string for every one would need about 54 GB.
                     if (i == 0)
                         b.String(10, std::string(65536, 'n'));
                     else
                         b.Ref(10);
                 },
                 5, 65536);
         }},
        {"nullsBetweenReferences",  // refused: a null inside the list
         [] {
             return List(
                 BinaryType::ObjectArray,
                 [](StreamBuilder& b, std::int32_t i) {
                     // A null takes 1 byte and a reference 5, so a pair averages the 3 bytes per
                     // element passed below.
                     if (i == 0)
                         b.String(10, "x");
                     else if (i % 2 == 1)
                         b.Byte(0x0A);
                     else
                         b.Ref(10);
                 },
                 3);
         }},
        {"primitiveArray",  // refused at its header
         [] {
             StreamBuilder b;
             const auto count = static_cast<std::int32_t>(kFileSize - 64);
             // A primitive array whose elements are single bytes, so the declared count equals the
             // number of bytes appended next.
             b.Header().Byte(0x0F).I32(1).I32(count).Byte(2);
             b.bytes.resize(b.bytes.size() + static_cast<std::size_t>(count), 7);
             b.End();
             return b.bytes;
         }},
        {"manyLibraries",  // accepted: libraries that no record uses
         [] {
             StreamBuilder b;
             b.bytes.reserve(kFileSize);
             b.Header();
             // Each library record takes 6 bytes, which gives roughly 700,000 of them before the
             // empty list that is the actual content.
             for (std::int32_t id = 2; b.bytes.size() < kFileSize - 512; ++id)
                 b.Byte(0x0C).I32(id).Text("");
             ListHeader(b, 1, 0, BinaryType::StringArray);
             b.Byte(0x11).I32(2).I32(0).End();
             return b.bytes;
         },
         true},
        {"bigDictionary",  // accepted: 190,000 entities
         [] {
             StreamBuilder b;
             b.bytes.reserve(kFileSize);
             // An entity takes 23 bytes: 9 for the class-with-id record, 13 for its seven-digit
             // key and 1 for the null value. That makes 182,316 entities.
             const std::int32_t count = (kFileSize - 1024) / 23;
             b.Header()
                 .Class(1, Format::kDictionaryType,
                        {{"Version", BinaryType::Primitive},
                         {"Comparer", BinaryType::Object},
                         {"HashSize", BinaryType::Primitive},
                         {"KeyValuePairs", BinaryType::Object}})
                 .I32(1)
                 .Byte(0x0A)
                 .I32(3)
                 .PairArray(2, count);
             // The first pair carries the full layout under id -3; the later ones only point back
             // to it. Pair ids run downwards and string ids upwards from 10, so they can't
             // collide.
             b.Class(-3, Format::kPairType,
                     {{"key", BinaryType::String}, {"value", BinaryType::Object}});
             for (std::int32_t i = 0; i < count; ++i) {
                 if (i > 0)
                     b.ClassWithId(-4 - i, -3);
                 char key[16];
                 std::snprintf(key, sizeof key, "%07d", i);
                 b.String(10 + i, key).Byte(0x0A);
             }
             b.End();
             return b.bytes;
         },
         true},
    };
}

TEST(MemoryLimit, EveryFileUpTo4MBReadsOrFailsWithin64MB) {
    for (const BigFile& file : BigFiles()) {
        // Taken before the file is built, so the file's own bytes count against the 64 MB while
        // earlier allocations don't.
        const std::size_t before = g_live;
        std::vector<std::uint8_t> bytes;
        {
            // The copy into bytes is sized to the content, and the original dies with this block,
            // so spare capacity left by the builder isn't charged to the reader.
            const std::vector<std::uint8_t> made = file.make();
            ASSERT_LE(made.size(), kFileSize) << file.name;
            bytes.assign(made.begin(), made.end());
        }
        // Forgets the peak reached while building the file. The file in bytes is still live, so a
        // 4 MB file leaves the reader about 60 MB.
        g_peak = g_live;
        g_limit = before + kLimit;
        std::string outcome = "read";
        try {
            Read(bytes, "big.sav");
        } catch (const NrbfError& e) {
            outcome = e.what();
        } catch (const std::bad_alloc&) {
            outcome = "out of memory";
        }
        // Disarmed before the checks, because the test framework allocates for its messages.
        g_limit = static_cast<std::size_t>(-1);
        EXPECT_NE(outcome, "out of memory") << file.name;
        // For the other files a refusal with NrbfError is as good as a successful read; only
        // running out of memory fails.
        if (file.reads) {
            EXPECT_EQ(outcome, "read") << file.name;
        }
        EXPECT_LE(g_peak - before, kLimit) << file.name;
        std::printf("%-24s %5zu KB file, peak %6.1f MB: %s\n", file.name, bytes.size() >> 10,
                    static_cast<double>(g_peak - before) / (1 << 20), outcome.c_str());
    }
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

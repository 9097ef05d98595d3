#pragma once
// The records of a stream as parsed, before any object is built: class layouts, object nodes
// and the member or element slots that point at them. The reader turns this into a Value.
// Everything here is kept small and refers into the input instead of copying it, since the
// whole read is held to a memory budget proportional to the file's size.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/nrbf/Format.h"

namespace Vintrel::Host::Nrbf {

// The only classes a save file may hold.
enum class ClassKind : std::uint8_t { Dictionary, Comparer, Pair, List };

// Positions of the known members of each class in ClassLayout::index.
enum DictionaryMember : std::uint8_t { kVersion, kComparer, kHashSize, kKeyValuePairs };
enum PairMember : std::uint8_t { kKey, kValue };
enum ListMember : std::uint8_t { kItems, kSize, kListVersion };

struct MemberType {
    Format::BinaryType binaryType = Format::BinaryType::Object;
    Format::PrimitiveType primitive = Format::PrimitiveType::Int32;  // for Primitive members
};

struct ClassLayout {
    ClassKind kind = ClassKind::Dictionary;
    std::uint8_t memberCount = 0;
    std::array<MemberType, 4> memberTypes{};  // in record order
    // Record position of each known member (by the enums above), -1 when the record lacks it.
    std::array<std::int8_t, 4> index{-1, -1, -1, -1};
};

// One member value or array element.
struct Slot {
    enum class Kind : std::uint8_t { Primitive, Null, Reference, Node };
    Kind kind = Kind::Null;
    Format::PrimitiveType primitive = Format::PrimitiveType::Int32;  // Primitive
    std::uint32_t offset = 0;
    // Null: nulls in the run (arrays only); Reference: the id's bits; Node: the node's index;
    // Primitive: index into RecordGraph::primitives.
    std::uint32_t value = 1;

    std::int32_t Reference() const { return static_cast<std::int32_t>(value); }
};

// Trivial, so that storage for nodes is not initialised before they are written.
struct Node {
    enum class Kind : std::uint8_t { Class, String, StringArray, ObjectArray };
    Kind kind;
    std::uint32_t offset;  // its id is kept only in the NodeIndex (see NodeIndex::IdOf)
    std::uint32_t info;    // Class: index into RecordGraph::layouts; arrays: declared length
    std::uint32_t first;   // Class and arrays: first slot; String: where its text starts
    std::uint32_t count;   // Class and arrays: slots (null runs compressed); String: bytes
};

// How much memory one read may take, counted in bytes of what it keeps and copies: a fixed
// multiple of the file's size, so that no small file can make the reader take much memory.
inline constexpr std::size_t kMemoryPerInputByte = 12;

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t inputSize) : limit_(inputSize * kMemoryPerInputByte) {}
    // False, spending nothing, when `bytes` would go past the limit.
    bool Spend(std::size_t bytes) {
        if (bytes > limit_ - spent_)
            return false;
        spent_ += bytes;
        return true;
    }
    std::size_t Left() const { return limit_ - spent_; }
    std::size_t Limit() const { return limit_; }
    std::string Refusal() const {
        return "the save needs more than " + std::to_string(limit_) + " bytes of memory to read (" +
               std::to_string(kMemoryPerInputByte) + " for each byte of the file)";
    }

private:
    std::size_t limit_;
    std::size_t spent_ = 0;
};

// Elements in fixed-size chunks: growing never moves what is stored, so a large graph never
// needs room for itself twice, and no more than one chunk stands empty.
template <typename T>
class ChunkedVector {
public:
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return chunks_[i >> kShift][i & kMask]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & kMask]; }
    void push_back(const T& value) { Append() = value; }
    // A new element at the end, left for the caller to fill in field by field: a whole value
    // built on the stack and copied in stalls on store forwarding in the parser's hot loop.
    T& Append() {
        if (size_ == capacity_) [[unlikely]]
            NewChunk();
        return last_[size_++ & kMask];
    }
    // Room for `room` (at least one) elements at the end, in one piece; Commit(n) then takes
    // the first n of them, written by the caller.
    T* Room(std::size_t& room) {
        if (size_ == capacity_)
            NewChunk();
        room = capacity_ - size_;
        return last_ + (size_ & kMask);
    }
    void Commit(std::size_t n) { size_ += n; }

private:
    [[gnu::noinline]] void NewChunk() {
        // Left uninitialised, as make_unique_for_overwrite would (which the browser
        // toolchain's library lacks): every slot is written before it is read.
        chunks_.push_back(std::unique_ptr<T[]>(new T[kChunk]));
        last_ = chunks_.back().get();
        capacity_ += kChunk;
    }

    static constexpr std::size_t kShift = 10;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kChunk - 1;
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* last_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Object ids are opaque, but writers number them densely from 1 (structs from -1 down), so
// small ids index vectors that grow as needed (holding node + 1, 0 for none); the others are
// kept in a vector sorted once parsing is done.
class NodeIndex {
public:
    // Every object costs at least six bytes of input, which caps the vectors.
    explicit NodeIndex(std::size_t inputSize) : cap_(inputSize / 6 + 16) {}

    // Returns the node already registered under a small id, or kNone after registering `node`
    // (large ids are checked for duplicates by Seal); kOverBudget when the index may not grow.
    std::uint32_t Insert(std::int32_t id, std::uint32_t node, MemoryBudget& budget) {
        const std::uint64_t magnitude = Magnitude(id);
        std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        if (magnitude < side.size()) [[likely]] {
            std::uint32_t& entry = side[static_cast<std::size_t>(magnitude)];
            const std::uint32_t before = entry;
            if (before == 0)
                entry = node + 1;
            return before - 1;
        }
        return InsertGrowing(id, node, budget);
    }

    // The entries of the positive ids that have room already, for a loop that registers many
    // nodes itself: entry `id` holds node + 1, 0 while the id is free.
    std::span<std::uint32_t> PositiveEntries() { return positive_; }

    // Sorts the large ids; returns the nodes of a duplicate id (the later one second), or a
    // pair of kNone.
    std::pair<std::uint32_t, std::uint32_t> Seal() {
        std::sort(sparse_.begin(), sparse_.end());
        std::pair<std::uint32_t, std::uint32_t> duplicate{kNone, kNone};
        for (std::size_t i = 1; i < sparse_.size(); ++i) {
            if (sparse_[i].first == sparse_[i - 1].first &&
                (duplicate.second == kNone || sparse_[i].second < duplicate.second)) {
                duplicate = {sparse_[i - 1].second, sparse_[i].second};
            }
        }
        return duplicate;
    }

    // The id a node was registered under; a slow search, for error messages.
    std::int32_t IdOf(std::uint32_t node) const {
        for (std::size_t i = 0; i < positive_.size(); ++i) {
            if (positive_[i] == node + 1)
                return static_cast<std::int32_t>(i);
        }
        for (std::size_t i = 0; i < negative_.size(); ++i) {
            if (negative_[i] == node + 1)
                return -static_cast<std::int32_t>(i);
        }
        for (const auto& [id, n] : sparse_) {
            if (n == node)
                return id;
        }
        return 0;
    }

    std::uint32_t Find(std::int32_t id) const {
        const std::uint64_t magnitude = Magnitude(id);
        const std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        if (magnitude < cap_)
            return magnitude < side.size() ? side[magnitude] - 1 : kNone;
        const auto it = std::lower_bound(sparse_.begin(), sparse_.end(),
                                         std::pair<std::int32_t, std::uint32_t>{id, 0});
        return it != sparse_.end() && it->first == id ? it->second : kNone;
    }

    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    static constexpr std::uint32_t kOverBudget = 0xFFFFFFFE;

private:
    [[gnu::noinline]] std::uint32_t InsertGrowing(std::int32_t id, std::uint32_t node,
                                                  MemoryBudget& budget) {
        const std::uint64_t magnitude = Magnitude(id);
        if (magnitude < cap_) {
            std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
            const auto at = static_cast<std::size_t>(magnitude);
            // The entry itself is charged with its node; room ahead is at most a few bytes
            // per byte of input, as the cap says.
            const std::size_t size =
                std::min<std::size_t>(cap_, std::max<std::size_t>(1024, 4 * at + 1));
            side.resize(size);  // zeros: a memset, where kNone would be filled in one by one
            side[at] = node + 1;
            return kNone;
        }
        // A large id's entry takes twice a small one's (charged with the node), and room for
        // as many again.
        if (!budget.Spend(2 * sizeof(sparse_[0]) - sizeof(std::uint32_t)))
            return kOverBudget;
        sparse_.emplace_back(id, node);
        return kNone;
    }

    static std::uint64_t Magnitude(std::int32_t id) {
        return id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id))
                      : static_cast<std::uint64_t>(id);
    }

    std::size_t cap_;
    std::vector<std::uint32_t> positive_;
    std::vector<std::uint32_t> negative_;
    std::vector<std::pair<std::int32_t, std::uint32_t>> sparse_;
};

struct RecordGraph {
    explicit RecordGraph(std::span<const std::uint8_t> bytes)
        : input(bytes), nodeById(bytes.size()), budget(bytes.size()) {}

    std::span<const std::uint8_t> input;
    std::int32_t rootId = 0;
    std::vector<ClassLayout> layouts;
    ChunkedVector<Node> nodes;
    std::vector<Slot> slots;
    std::vector<std::uint64_t> primitives;  // raw bits; a Decimal's text as length << 32 | start
    NodeIndex nodeById;
    MemoryBudget budget;

    std::span<const Slot> SlotsOf(const Node& node) const {
        return {slots.data() + node.first, node.count};
    }
    std::string_view Text(std::uint32_t start, std::uint32_t length) const {
        return {reinterpret_cast<const char*>(input.data()) + start, length};
    }
    std::string_view TextOf(const Node& node) const { return Text(node.first, node.count); }
    // The text of the string a Node slot holds, taken from its record in the input (type, id,
    // length prefix, text) rather than from its node, which the caller then need not load; false
    // when the record is no string.
    bool StringIn(const Slot& slot, std::string_view& text) const {
        const std::uint8_t* const record = input.data() + slot.offset;
        if (record[0] != static_cast<std::uint8_t>(Format::RecordType::BinaryObjectString))
            return false;
        if (record[5] < 0x80)  // a one-byte length prefix
            text = {reinterpret_cast<const char*>(record) + 6, record[5]};
        else
            text = TextOf(nodes[slot.value]);
        return true;
    }
    const ClassLayout& LayoutOf(const Node& node) const { return layouts[node.info]; }
    // A known member of a class node, or nullptr when its record lacks it.
    const Slot* Member(const Node& node, std::uint8_t which) const {
        const std::int8_t at = layouts[node.info].index[which];
        return at < 0 ? nullptr : &slots[node.first + static_cast<std::uint32_t>(at)];
    }
};

// Parses every record up to MessageEnd; throws NrbfError for anything malformed, and for
// anything that cannot be part of a save file (a type outside the allow-list, arrays of
// primitives, out-of-range values, ill-formed UTF-8). Inputs must be smaller than 4 GiB, since
// offsets are kept in 32 bits. `bytes` must outlive the graph.
RecordGraph ParseRecords(std::span<const std::uint8_t> bytes, std::string_view file);

// The full .NET type name of an allow-listed class.
std::string_view ClassName(ClassKind kind);

// How deep records, arrays and dictionaries may nest.
inline constexpr std::size_t kMaxDepth = 64;

}  // namespace Vintrel::Host::Nrbf

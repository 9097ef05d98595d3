#pragma once
// The records of a stream as parsed, before any object is built: class layouts, object nodes
// and the member or element slots that point at them. The reader turns this into a Value.
// Everything here is kept small and refers into the input instead of copying it, since the
// whole read is held to a memory budget proportional to the file's size.

#include <algorithm>
#include <array>
#include <cstdint>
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

struct Node {
    enum class Kind : std::uint8_t { Class, String, StringArray, ObjectArray };
    Kind kind = Kind::Class;
    std::uint32_t offset = 0;
    std::int32_t id = 0;
    std::uint32_t info = 0;   // Class: index into RecordGraph::layouts; arrays: declared length
    std::uint32_t first = 0;  // Class and arrays: first slot; String: where its text starts
    std::uint32_t count = 0;  // Class and arrays: slots (null runs compressed); String: bytes
};

// Object ids are opaque, but writers number them densely from 1 (structs from -1 down), so
// small ids index vectors that grow as needed; the others are kept in a vector sorted once
// parsing is done.
class NodeIndex {
public:
    // Every object costs at least six bytes of input, which caps the vectors.
    explicit NodeIndex(std::size_t inputSize) : cap_(inputSize / 6 + 16) {}

    // Returns the node already registered under a small id, or kNone after registering `node`
    // (large ids are checked for duplicates by Seal).
    std::uint32_t Insert(std::int32_t id, std::uint32_t node) {
        if (std::uint32_t* slot = Dense(id)) {
            const std::uint32_t before = *slot;
            if (before == kNone)
                *slot = node;
            return before;
        }
        sparse_.emplace_back(id, node);
        return kNone;
    }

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

    std::uint32_t Find(std::int32_t id) const {
        const std::uint64_t magnitude = Magnitude(id);
        const std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        if (magnitude < cap_)
            return magnitude < side.size() ? side[magnitude] : kNone;
        const auto it = std::lower_bound(sparse_.begin(), sparse_.end(),
                                         std::pair<std::int32_t, std::uint32_t>{id, 0});
        return it != sparse_.end() && it->first == id ? it->second : kNone;
    }

    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

private:
    static std::uint64_t Magnitude(std::int32_t id) {
        return id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id))
                      : static_cast<std::uint64_t>(id);
    }

    std::uint32_t* Dense(std::int32_t id) {
        const std::uint64_t magnitude = Magnitude(id);
        if (magnitude >= cap_)
            return nullptr;
        std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        const auto at = static_cast<std::size_t>(magnitude);
        if (at >= side.size())
            side.resize(std::min<std::size_t>(cap_, std::max<std::size_t>(64, 2 * at + 1)), kNone);
        return &side[at];
    }

    std::size_t cap_;
    std::vector<std::uint32_t> positive_;
    std::vector<std::uint32_t> negative_;
    std::vector<std::pair<std::int32_t, std::uint32_t>> sparse_;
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
    std::size_t Limit() const { return limit_; }
    std::string Refusal() const {
        return "the save needs more than " + std::to_string(limit_) + " bytes of memory to read (" +
               std::to_string(kMemoryPerInputByte) + " for each byte of the file)";
    }

private:
    std::size_t limit_;
    std::size_t spent_ = 0;
};

struct RecordGraph {
    explicit RecordGraph(std::span<const std::uint8_t> bytes)
        : input(bytes), nodeById(bytes.size()), budget(bytes.size()) {}

    std::span<const std::uint8_t> input;
    std::int32_t rootId = 0;
    std::vector<ClassLayout> layouts;
    std::vector<Node> nodes;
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

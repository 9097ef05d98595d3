#pragma once
// The records of a stream as parsed, before any object is built: class layouts, object nodes
// and the member or element slots that point at them. The reader turns this into a Value.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/nrbf/Format.h"
#include "host/nrbf/Value.h"

namespace Vintrel::Host::Nrbf {

struct MemberType {
    Format::BinaryType binaryType = Format::BinaryType::Object;
    Format::PrimitiveType primitive = Format::PrimitiveType::Int32;  // for Primitive members
};

struct ClassLayout {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

// One member value or array element.
struct Slot {
    enum class Kind : std::uint8_t { Primitive, Null, Reference, Node };
    Kind kind = Kind::Null;
    std::uint32_t count = 1;  // nulls in a run (arrays only)
    std::int32_t reference = 0;
    std::uint32_t node = 0;
    std::uint32_t primitive = 0;  // index into RecordGraph::primitives
    std::uint32_t offset = 0;
};

struct Node {
    enum class Kind : std::uint8_t { Class, String, StringArray, ObjectArray, PrimitiveArray };
    Kind kind = Kind::Class;
    std::uint32_t offset = 0;
    std::int32_t id = 0;
    std::uint32_t layout = 0;  // Class: index into RecordGraph::layouts
    std::uint32_t length = 0;  // arrays: declared element count
    std::string_view text;     // String: into the input, or into RecordGraph::repairedTexts
    // Class members or array elements (null runs compressed): a range of RecordGraph::slots.
    std::uint32_t firstSlot = 0;
    std::uint32_t slotCount = 0;
};

// Object ids are opaque, but writers number them densely from 1 (structs from -1 down), so
// small ids index vectors that grow as needed, and only the others go to a hash map.
class NodeIndex {
public:
    // Every id a writer spends costs at least four bytes of input, which caps the vectors.
    explicit NodeIndex(std::size_t inputSize) : cap_(inputSize / 4 + 16) {}

    // Returns the node already registered under the id, or kNone after registering `node`.
    std::uint32_t Insert(std::int32_t id, std::uint32_t node) {
        if (std::uint32_t* slot = Dense(id, true)) {
            const std::uint32_t before = *slot;
            if (before == kNone)
                *slot = node;
            return before;
        }
        const auto [it, fresh] = sparse_.emplace(id, node);
        return fresh ? kNone : it->second;
    }
    std::uint32_t Find(std::int32_t id) const {
        const std::int64_t magnitude = id < 0 ? -static_cast<std::int64_t>(id) : id;
        const std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        if (static_cast<std::uint64_t>(magnitude) < cap_)
            return static_cast<std::uint64_t>(magnitude) < side.size() ? side[magnitude] : kNone;
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? kNone : it->second;
    }

    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

private:
    std::uint32_t* Dense(std::int32_t id, bool grow) {
        const std::int64_t magnitude = id < 0 ? -static_cast<std::int64_t>(id) : id;
        if (static_cast<std::uint64_t>(magnitude) >= cap_)
            return nullptr;
        std::vector<std::uint32_t>& side = id < 0 ? negative_ : positive_;
        const auto at = static_cast<std::size_t>(magnitude);
        if (at >= side.size() && grow)
            side.resize(std::min<std::size_t>(cap_, std::max<std::size_t>(64, 2 * at + 1)), kNone);
        return &side[at];
    }

    std::size_t cap_;
    std::vector<std::uint32_t> positive_;
    std::vector<std::uint32_t> negative_;
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

struct RecordGraph {
    explicit RecordGraph(std::size_t inputSize) : nodeById(inputSize) {}

    std::int32_t rootId = 0;
    std::vector<ClassLayout> layouts;
    std::vector<Node> nodes;
    std::vector<Slot> slots;
    std::vector<Value> primitives;
    std::deque<std::string> repairedTexts;  // strings whose UTF-8 was ill-formed, repaired
    NodeIndex nodeById;

    std::span<const Slot> SlotsOf(const Node& node) const {
        return {slots.data() + node.firstSlot, node.slotCount};
    }
};

// Parses every record up to MessageEnd; throws NrbfError for anything malformed. Inputs must
// be smaller than 4 GiB, since offsets are kept in 32 bits.
RecordGraph ParseRecords(std::span<const std::uint8_t> bytes, std::string_view file);

// How deep records, arrays and dictionaries may nest.
inline constexpr std::size_t kMaxDepth = 64;

}  // namespace Vintrel::Host::Nrbf

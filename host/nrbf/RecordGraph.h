#pragma once
// The records of a stream as parsed, before any object is built: class layouts, object nodes
// and the member or element slots that point at them. The reader turns this into a Value.

#include <cstdint>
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
    std::size_t offset = 0;
    Value primitive;
};

struct Node {
    enum class Kind : std::uint8_t { Class, String, StringArray, ObjectArray, PrimitiveArray };
    Kind kind = Kind::Class;
    std::size_t offset = 0;
    std::int32_t id = 0;
    std::uint32_t layout = 0;  // Class: index into RecordGraph::layouts
    std::uint32_t length = 0;  // arrays: declared element count
    std::string text;          // String
    std::vector<Slot> slots;   // Class members or array elements (null runs compressed)
};

struct RecordGraph {
    std::int32_t rootId = 0;
    std::size_t headerOffset = 0;
    std::vector<ClassLayout> layouts;
    std::vector<Node> nodes;
    std::unordered_map<std::int32_t, std::uint32_t> nodeById;
};

// Parses every record up to MessageEnd; throws NrbfError for anything malformed.
RecordGraph ParseRecords(std::span<const std::uint8_t> bytes, std::string_view file);

// How deep records, arrays and dictionaries may nest.
inline constexpr std::size_t kMaxDepth = 64;

}  // namespace Vintrel::Host::Nrbf

// Parses the records of a stream into a RecordGraph without recursion: nested records are
// handled through an explicit stack of partly read objects.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "host/nrbf/Checks.h"
#include "host/nrbf/Cursor.h"
#include "host/nrbf/RecordGraph.h"
#include "host/nrbf/Text.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Format::PrimitiveType;
using Format::RecordType;

// The longest result, such as "0x0b" for 11, takes four characters and a terminator, so it fits
// the buffer of eight. It is used for record type bytes in error messages.
std::string Hex(std::uint8_t b) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", b);
    return buffer;
}

// Callers test the raw byte here before casting it to PrimitiveType. Code 4 is a gap in the
// format's numbering, so it is refused although it lies inside the range 1 to 16.
bool ValidPrimitive(std::uint8_t code) {
    return (code >= 1 && code <= 16 && code != 4);
}

// Entries of `members` past `memberCount` are empty views. ReadClass searches just the first
// `memberCount` of them, since an empty member name in a record would otherwise match an unused
// entry.
struct KnownClass {
    ClassKind kind;
    std::string_view name;
    std::array<std::string_view, 4> members;  // by the member enums of RecordGraph.h
    std::uint8_t memberCount;
};

// Two orders matter here. The rows follow ClassKind, because ClassName uses the kind as an index.
// The member names follow the member enums, because ReadClass uses a name's position as the index
// into ClassLayout::index. A new class or member has to be added in both places at the same
// position.
constexpr std::array<KnownClass, 4> kKnownClasses{{
    {ClassKind::Dictionary,
     Format::kDictionaryType,
     {"Version", "Comparer", "HashSize", "KeyValuePairs"},
     4},
    {ClassKind::Comparer, Format::kComparerType, {}, 0},
    {ClassKind::Pair, Format::kPairType, {"key", "value"}, 2},
    {ClassKind::List, Format::kListType, {"_items", "_size", "_version"}, 3},
}};

// Serves for a single parse, since Run moves the graph out at the end. ReadObject registers a node
// and, if it has contents, pushes a frame for it; Drain then fills the frames from the top of the
// stack down until none is left. Nodes, slots and layouts are linked by index, not by pointer,
// because their containers grow while records are still being read.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, std::string_view file)
        : c_(bytes, file), g_(bytes) {
        // A first guess of one slot for every 16 bytes of input. The vector still grows when a
        // file holds more, and Run gives back a large surplus at the end.
        g_.slots.reserve(bytes.size() / 16);
    }

    // The stack of frames is empty whenever this loop reads a record type, because Drain finishes
    // an object with everything nested in it before it returns. The loop ends only by returning at
    // MessageEnd or by an error.
    RecordGraph Run() {
        ReadHeader();
        for (;;) {
            const std::size_t offset = c_.Offset();
            c_.SetContext("a record header");
            const std::uint8_t type = c_.U8();
            switch (static_cast<RecordType>(type)) {
                case RecordType::MessageEnd:
                    if (!c_.AtEnd()) {
                        c_.Fail(c_.Offset(), std::to_string(c_.Remaining()) +
                                                 " trailing byte(s) after the MessageEnd record");
                    }
                    // This has to wait until the last record is in: Seal sorts the large ids, and
                    // NodeIndex::Find does a binary search that depends on that order.
                    CheckLargeIds();
                    // Copying the slots to a smaller block is done only when the spare room
                    // exceeds a quarter of what is used: with 1000 slots a capacity of 1250 stays
                    // and 1251 is trimmed.
                    if (g_.slots.capacity() > g_.slots.size() + g_.slots.size() / 4)
                        g_.slots.shrink_to_fit();
                    // The graph is a member, so it needs the explicit move; it could not be
                    // copied, as its node chunks are held by unique_ptr.
                    return std::move(g_);
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                case RecordType::ArraySinglePrimitive:
                    // A string, an empty array or a class without members pushes no frame, and
                    // Drain then returns at once.
                    ReadObject(type, offset);
                    Drain();
                    break;
                default:
                    // References, nulls and typed primitives also end up here: they are values of
                    // a member or an element and mean nothing outside an object.
                    c_.Fail(offset, "record type " + Hex(type) + " cannot stand at the top level");
            }
        }
    }

private:
    // An object whose members or elements are being read. A string array holds no record
    // with members of its own, so nothing interleaves with its elements: they go straight to
    // the graph's slots. Other objects collect theirs in a buffer of their stack level.
    struct Frame {
        std::uint32_t node;
        Node::Kind kind;
        std::uint32_t layout;  // Class: index into RecordGraph::layouts
        // In arrays a run of nulls counts for as many elements as it stands for, so this can be
        // larger than the number of slots. An element, a run of five nulls and another element
        // give 7 here but three slots.
        std::size_t filled;    // members or elements read so far
        std::size_t total;
        std::size_t first;  // string arrays: where their slots start in RecordGraph::slots
    };

    // The slots of the object on stack level `depth`; the buffers keep their capacity, so
    // reading allocates only for the graph's one flat slot vector.
    std::vector<Slot>& Buffer(std::size_t depth) {
        // Growing the outer vector makes earlier references to its inner vectors stale, so a
        // caller must ask again after anything that may have pushed a frame. References to the
        // slots inside an inner vector stay valid, since moving that vector keeps its storage.
        if (buffers_.size() <= depth)
            buffers_.resize(depth + 1);
        return buffers_[depth];
    }

    // Charges the budget or fails with the error placed at `offset`, the record or value that
    // asked for the memory.
    void Spend(std::size_t bytes, std::size_t offset) {
        if (!g_.budget.Spend(bytes)) [[unlikely]]
            OverBudget(offset);
    }
    [[noreturn, gnu::noinline, gnu::cold]] void OverBudget(std::size_t offset) const {
        c_.Fail(offset, g_.budget.Refusal());
    }

    // Gives the node on top of the stack its range of slots. Nested objects finish before the one
    // that holds them, so each range is unbroken: for a class of two members whose second is an
    // object array of three elements, the array may take slots 0 to 2 and the class then takes 3
    // and 4.
    void Finish() {
        const Frame& frame = stack_.back();
        Node& node = g_.nodes[frame.node];
        // The slots of a string array already stand at the end of the graph's vector, so only the
        // range is recorded and nothing is copied.
        if (frame.kind == Node::Kind::StringArray) {
            node.first = static_cast<std::uint32_t>(frame.first);
            node.count = static_cast<std::uint32_t>(g_.slots.size() - frame.first);
            stack_.pop_back();
            return;
        }
        std::vector<Slot>& buffer = Buffer(stack_.size() - 1);
        node.first = static_cast<std::uint32_t>(g_.slots.size());
        node.count = static_cast<std::uint32_t>(buffer.size());
        g_.slots.insert(g_.slots.end(), buffer.begin(), buffer.end());
        // Clearing keeps the capacity for the next object that reaches this stack level.
        buffer.clear();
        stack_.pop_back();
    }

    // The header takes 17 bytes: the type at byte 0, the root id at 1, the header id at 5, and the
    // major and minor version at 9 and 13. This is why a wrong version is reported at byte 9. The
    // root id is merely stored here, as its object comes later in the stream.
    void ReadHeader() {
        c_.SetContext("the header");
        const std::uint8_t type = c_.U8();
        if (type != 0) {
            c_.Fail(0, "not an NRBF stream (first byte " + Hex(type) +
                           ", expected the header record 0x00)");
        }
        g_.rootId = c_.I32();
        c_.I32();  // header id: unused by single-graph streams
        const std::int32_t major = c_.I32();
        const std::int32_t minor = c_.I32();
        if (major != 1 || minor != 0) {
            c_.Fail(9, "unsupported stream version " + std::to_string(major) + "." +
                           std::to_string(minor) + " (expected 1.0)");
        }
    }

    // A length-prefixed string, which must be well-formed UTF-8 as the peer's reader insists.
    std::string_view Utf8(std::string_view what) {
        // Taken before the length prefix is read, so an error points at the start of the string
        // field. The returned view must lie in the input itself, because ReadString works out the
        // text's offset by subtracting the start of the input from it.
        const std::size_t at = c_.Offset();
        const std::string_view text = c_.LengthPrefixed();
        if (!IsAscii(text) && !IsValidUtf8(text)) [[unlikely]]
            c_.Fail(at, "invalid UTF-8 in " + std::string(what));
        return text;
    }

    // Most texts are ASCII, which is checked here without a call, a word at a time (the last
    // word overlapping the one before).
    static bool IsAscii(std::string_view text) {
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        const std::size_t n = text.size();
        // Fewer than eight bytes cannot fill one word, and `n - 8` below would wrap around, so
        // short texts are checked byte by byte.
        if (n < 8) {
            unsigned high = 0;
            for (const char c : text)
                high |= static_cast<unsigned char>(c);
            return (high & 0x80) == 0;
        }
        std::uint64_t high = 0;
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, text.data() + i, 8);
            high |= word;
        }
        // Covers the tail the loop left. For 11 bytes the loop reads bytes 0 to 7 and this word
        // reads 3 to 10; reading some bytes twice does no harm, since the words are only combined
        // with OR. For exactly 8 bytes it repeats the one word.
        std::memcpy(&word, text.data() + n - 8, 8);
        return ((high | word) & kHigh) == 0;
    }

    void ReadLibrary() {
        // Both callers have already taken the type byte, so the record starts one byte back.
        const std::size_t offset = c_.Offset() - 1;
        c_.SetContext("a library record");
        const std::int32_t id = c_.I32();
        const std::string_view name = Utf8("a library name");
        // The smallest library record takes six bytes (type, id and an empty name), which add 72
        // bytes to the budget against the 64 charged here. The stored name is a view into the
        // input and needs no further memory.
        Spend(kMapEntryBytes, offset);
        if (!libraries_.emplace(id, name).second)
            c_.Fail(offset, "library id " + std::to_string(id) + " is defined twice");
    }

    // Types come from mscorlib only: a save holds nothing from any other library.
    void CheckLibrary(std::int32_t id, std::string_view type, std::size_t offset) {
        // The lookup happens while the class record is being read, so a library has to be defined
        // earlier in the stream than the first type that names it. The library name is compared as
        // a whole, not by its first part.
        const auto it = libraries_.find(id);
        if (it == libraries_.end())
            c_.Fail(offset, "library id " + std::to_string(id) + " was never defined");
        if (it->second != Format::kMscorlib) {
            c_.Fail(offset, "type '" + std::string(type) + "' comes from library '" +
                                std::string(it->second) + "', not from mscorlib");
        }
    }

    // Small ids are checked as they are registered in NewNode, but large ones are only appended
    // there. Once sorted by id and then by node, equal ids are neighbours: an id used by nodes 5
    // and 9 yields that pair, and the error is placed at the record of node 9.
    void CheckLargeIds() {
        const auto [first, second] = g_.nodeById.Seal();
        if (second != NodeIndex::kNone) {
            c_.Fail(g_.nodes[second].offset, "object id " +
                                                 std::to_string(g_.nodeById.IdOf(second)) +
                                                 " is used twice (first at byte " +
                                                 std::to_string(g_.nodes[first].offset) + ")");
        }
    }

    // Charges the budget, claims the id and adds the node, in that order. Nothing is appended
    // before the id is known to be free, so `index` is the position that Append takes below.
    std::uint32_t NewNode(Node::Kind kind, std::int32_t id, std::size_t offset) {
        // The node, its entry in the id index and a byte for the builder's flags.
        Spend(sizeof(Node) + sizeof(std::uint32_t) + 1, offset);
        const auto index = static_cast<std::uint32_t>(g_.nodes.size());
        // A free entry holds 0, and Insert returns the entry less one, which wraps to 0xFFFFFFFF,
        // the value of kNone. Any other result but kOverBudget is the node that already owns the
        // id.
        const std::uint32_t before = g_.nodeById.Insert(id, index, g_.budget);
        // This test must come before the next one, which would take kOverBudget for a node index
        // and look up a node that does not exist.
        if (before == NodeIndex::kOverBudget) [[unlikely]]
            OverBudget(offset);
        if (before != NodeIndex::kNone) {
            c_.Fail(offset, "object id " + std::to_string(id) + " is used twice (first at byte " +
                                std::to_string(g_.nodes[before].offset) + ")");
        }
        // Chunk memory is not initialised, so all five fields have to be written. The zeros in
        // `first` and `count` are final for an empty array or a class without members, because no
        // frame is pushed for those and Finish never sees them.
        Node& node = g_.nodes.Append();
        node.kind = kind;
        node.offset = static_cast<std::uint32_t>(offset);
        node.info = 0;
        node.first = 0;
        node.count = 0;
        return index;
    }

    // Queues the contents of a node; `total` counts array elements or class members. Growing the
    // stack may move the frames, so a Frame reference held by a caller is stale afterwards.
    void Push(std::uint32_t node, std::size_t total, std::size_t offset) {
        if (total == 0)
            return;
        // With 64 frames open, another object with contents is refused, while strings and empty
        // objects can still be read at that depth because they return above.
        if (stack_.size() >= kMaxDepth)
            c_.Fail(offset, "records nest deeper than " + std::to_string(kMaxDepth) + " levels");
        Buffer(stack_.size()).clear();
        const Node& n = g_.nodes[node];
        // The last field is used for string arrays alone. Nothing else adds slots to the graph
        // while such an array is being read, so the current end is where its own slots begin.
        stack_.push_back(Frame{node, n.kind, n.info, 0, total, g_.slots.size()});
    }

    // Reads what follows a type code, which depends on the code: one byte for primitives and
    // primitive arrays, a name for a system class, a name and a library id for another class, and
    // nothing for the rest. Consuming the wrong amount would shift everything read after it.
    MemberType ReadMemberTypeInfo(BinaryType type) {
        MemberType member;
        member.binaryType = type;
        const std::size_t offset = c_.Offset();
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::uint8_t code = c_.U8();
                if (!ValidPrimitive(code))
                    c_.Fail(offset, "invalid primitive type " + std::to_string(code));
                member.primitive = static_cast<PrimitiveType>(code);
                break;
            }
            case BinaryType::SystemClass:
                // The declared name is read to step past it and is not compared with the
                // allow-list here. What the value really is shows in its own record, whose type
                // name ReadClass checks.
                Utf8("a type name");
                break;
            case BinaryType::Class: {
                const std::string_view name = Utf8("a type name");
                CheckLibrary(c_.I32(), name, offset);
                break;
            }
            default:
                break;
        }
        return member;
    }

    // The layout a ClassWithId record refers to. A save's objects take turns among a few
    // layouts, so the last ones found are tried before the map.
    std::uint32_t LayoutOf(std::int32_t metadataId, std::size_t offset) {
        for (const auto& [id, layout] : recentLayouts_) {
            // Unused entries start as id 0 with kNone, so the second test keeps a record that
            // refers to id 0 from matching one of them.
            if (id == metadataId && layout != NodeIndex::kNone)
                return layout;
        }
        const auto it = layoutById_.find(metadataId);
        if (it == layoutById_.end()) {
            c_.Fail(offset, "class record refers to the layout of object " +
                                std::to_string(metadataId) + ", which is not defined before");
        }
        // The four entries are replaced in turn, whichever was used last: the fifth layout fetched
        // from the map overwrites the first.
        recentLayouts_[nextRecent_++ % recentLayouts_.size()] = {metadataId, it->second};
        return it->second;
    }

    // Reads a class record up to the point where its member values begin. A full record defines a
    // layout and registers it under its object id; a ClassWithId record names such an id and
    // reuses the layout. Only full records enter the map, so a record cannot borrow its layout
    // from an object that itself borrowed one.
    std::uint32_t ReadClass(std::uint8_t type, std::size_t offset) {
        c_.SetContext("a class record");
        const std::int32_t id = c_.I32();
        if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            const std::int32_t metadataId = c_.I32();
            const std::uint32_t layout = LayoutOf(metadataId, offset);
            const std::uint32_t node = NewNode(Node::Kind::Class, id, offset);
            g_.nodes[node].info = layout;
            return node;
        }
        if (type != static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes) &&
            type != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
            c_.Fail(offset,
                    "class records without member types (" + Hex(type) + ") are not supported");
        }
        const std::string_view name = Utf8("a type name");
        const auto known = std::find_if(kKnownClasses.begin(), kKnownClasses.end(),
                                        [&](const KnownClass& k) { return k.name == name; });
        if (known == kKnownClasses.end())
            c_.Fail(offset, "type '" + std::string(name) + "' is not allowed in a save file");
        const std::int32_t count = c_.I32();
        // A member takes at least one byte, so a count above the remaining bytes cannot be true.
        // The tighter limit comes from the loop below, where a fifth name is either unknown or a
        // repeat and fails before the arrays of four are indexed with it.
        if (count < 0 || static_cast<std::size_t>(count) > c_.Remaining()) {
            c_.Fail(offset, "class " + std::string(name) + " declares " + std::to_string(count) +
                                " members, more than the bytes that remain");
        }
        // Every member must be one the class has, each once, so a layout has at most four.
        ClassLayout layout;
        layout.kind = known->kind;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string_view member = Utf8("a member name");
            const auto* const end = known->members.begin() + known->memberCount;
            const auto* const at = std::find(known->members.begin(), end, member);
            if (at == end) {
                c_.Fail(offset, "type " + std::string(name) + " has an unexpected member '" +
                                    std::string(member) + "'");
            }
            // Maps a known member to its position in this record, since the order in the file is
            // free. A pair that lists "value" before "key" gets 1 at kKey and 0 at kValue. A
            // member the record does not name keeps -1, which RecordGraph::Member turns into
            // nullptr.
            std::int8_t& index =
                layout.index[static_cast<std::size_t>(at - known->members.begin())];
            if (index >= 0) {
                c_.Fail(offset, "type " + std::string(name) + " has the member '" +
                                    std::string(member) + "' twice");
            }
            index = static_cast<std::int8_t>(i);
        }
        layout.memberCount = static_cast<std::uint8_t>(count);
        std::array<BinaryType, 4> types{};
        // The record stores the type codes of all members first and their extra data afterwards,
        // so the codes are collected in one pass and ReadMemberTypeInfo runs in a second.
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t at = c_.Offset();
            const std::uint8_t code = c_.U8();
            if (code > 7)
                c_.Fail(at, "invalid member type " + std::to_string(code));
            types[static_cast<std::size_t>(i)] = static_cast<BinaryType>(code);
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            layout.memberTypes[k] = ReadMemberTypeInfo(types[k]);
        }
        // The library id stands last in the record, after the member types, and the system variant
        // has none.
        if (type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes))
            CheckLibrary(c_.I32(), name, offset);
        Spend(sizeof(ClassLayout) + kMapEntryBytes, offset);
        const std::uint32_t node = NewNode(Node::Kind::Class, id, offset);
        // The layout is appended a few lines below, so the present size is the index it will get.
        g_.nodes[node].info = static_cast<std::uint32_t>(g_.layouts.size());
        layoutById_[id] = g_.nodes[node].info;
        for (auto& recent : recentLayouts_) {
            if (recent.first == id)  // a large id may come again; the later layout holds
                recent.second = g_.nodes[node].info;
        }
        g_.layouts.push_back(layout);
        return node;
    }

    // No value of a save is an array of primitives, and such an array costs a slot for every
    // byte or two of input, so it is refused before its elements are read.
    [[noreturn]] void PrimitiveArray(std::size_t offset) const {
        c_.Fail(offset, "arrays of primitive values are not allowed in a save file");
    }

    // Reads an array record up to its first element. `info` keeps the declared length, which Push
    // uses as the total, while `count` later holds the number of slots, which is smaller when
    // nulls come in runs.
    std::uint32_t ReadArray(std::uint8_t type, std::size_t offset) {
        c_.SetContext("an array record");
        const std::int32_t id = c_.I32();
        Node::Kind kind = Node::Kind::ObjectArray;
        std::int32_t length = 0;
        switch (static_cast<RecordType>(type)) {
            case RecordType::ArraySingleString:
                kind = Node::Kind::StringArray;
                length = c_.I32();
                break;
            case RecordType::ArraySingleObject:
                length = c_.I32();
                break;
            case RecordType::ArraySinglePrimitive:
                // PrimitiveArray does not return, so control never falls into the next case.
                PrimitiveArray(offset);
            default: {  // BinaryArray
                const std::uint8_t shape = c_.U8();
                const std::int32_t rank = c_.I32();
                if (shape != 0 || rank != 1)
                    c_.Fail(offset,
                            "only single-dimension arrays with a zero lower bound are supported");
                // With one dimension and no lower bounds, a single length follows the rank, and
                // the item type comes after it.
                length = c_.I32();
                const std::size_t at = c_.Offset();
                const std::uint8_t code = c_.U8();
                if (code > 7)
                    c_.Fail(at, "invalid array item type " + std::to_string(code));
                const MemberType item = ReadMemberTypeInfo(static_cast<BinaryType>(code));
                if (item.binaryType == BinaryType::Primitive)
                    PrimitiveArray(offset);
                if (item.binaryType == BinaryType::String)
                    kind = Node::Kind::StringArray;
                break;
            }
        }
        if (length < 0)
            c_.Fail(offset, "negative array length " + std::to_string(length));
        const std::uint32_t node = NewNode(kind, id, offset);
        // The length is not compared with the remaining bytes, because a null run of five bytes
        // may stand for a great many elements. Nothing is allocated from it; it only says when the
        // array is complete.
        g_.nodes[node].info = static_cast<std::uint32_t>(length);
        return node;
    }

    // The rest of a string record whose type byte at `offset` has been read.
    std::uint32_t ReadString(std::size_t offset) {
        c_.SetContext("a string record");
        const std::int32_t id = c_.I32();
        const std::string_view text = Utf8("a string");
        const std::uint32_t node = NewNode(Node::Kind::String, id, offset);
        Node& n = g_.nodes[node];
        n.first = static_cast<std::uint32_t>(text.data() -
                                             reinterpret_cast<const char*>(g_.input.data()));
        n.count = static_cast<std::uint32_t>(text.size());
        return node;
    }

    // Reads a record that starts an object (class, string or array) and queues its contents.
    std::uint32_t ReadObject(std::uint8_t type, std::size_t offset) {
        switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryObjectString:
                return ReadString(offset);
            case RecordType::BinaryArray:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::ArraySinglePrimitive: {
                const std::uint32_t node = ReadArray(type, offset);
                Push(node, g_.nodes[node].info, offset);
                return node;
            }
            default: {
                const std::uint32_t node = ReadClass(type, offset);
                Push(node, g_.layouts[g_.nodes[node].info].memberCount, offset);
                return node;
            }
        }
    }

    // Reads a primitive of `type` into `slot`, checking the ranges the peer checks.
    void ReadPrimitive(PrimitiveType type, Slot& slot) {
        c_.SetContext("a primitive value");
        slot.kind = Slot::Kind::Primitive;
        slot.primitive = type;
        const std::size_t at = c_.Offset();
        std::uint64_t bits = 0;
        switch (type) {
            case PrimitiveType::Boolean:
                // Any byte other than 0 counts as true and is stored as 1.
                bits = c_.U8() != 0 ? 1 : 0;
                break;
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                bits = c_.U8();
                break;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                bits = c_.Raw<std::uint16_t>();
                break;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                bits = c_.Raw<std::uint32_t>();
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
                bits = c_.Raw<std::uint64_t>();
                break;
            case PrimitiveType::DateTime: {
                const auto raw = c_.Raw<std::int64_t>();
                if (!Checks::IsDateTimeInRange(raw)) {
                    c_.Fail(at, "DateTime ticks " + std::to_string(Checks::DateTimeTicks(raw)) +
                                    " are past the end of the year 9999");
                }
                bits = static_cast<std::uint64_t>(raw);
                break;
            }
            case PrimitiveType::Decimal: {
                const std::string_view text = c_.LengthPrefixed();
                switch (Checks::CheckDecimal(text)) {
                    case Checks::DecimalText::NotANumber:
                        c_.Fail(at, "decimal value '" + std::string(text) + "' is not a number");
                    case Checks::DecimalText::OutOfRange:
                        c_.Fail(at, "decimal value " + std::string(text) +
                                        " is out of the range of System.Decimal");
                    case Checks::DecimalText::Valid:
                        break;
                }
                const auto start = static_cast<std::uint64_t>(
                    text.data() - reinterpret_cast<const char*>(g_.input.data()));
                // Packs the position of the text, not its value: four characters starting at byte
                // 0x200 give 0x0000000400000200. The start fits the low half because ParseRecords
                // refuses larger inputs.
                bits = static_cast<std::uint64_t>(text.size()) << 32 | start;
                break;
            }
            case PrimitiveType::Char: {
                const std::uint8_t lead = c_.U8();
                // The lead byte tells how many bytes follow: none for 0x41, one for 0xC3, two for
                // 0xE2. The 9 marks a continuation byte, 0x80 to 0xBF, which cannot come first.
                // Leads from 0xF0 up are refused as well, because such characters need two UTF-16
                // units and a Char holds one. The bytes 0xC3 0xA9 are stored as 0x00E9.
                const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 9;
                if (extra == 9 || lead >= 0xF0)
                    c_.Fail(at, "invalid UTF-8 in a char value");
                std::string utf8(1, static_cast<char>(lead));
                utf8 += c_.Bytes(extra);
                const std::u16string unit = Utf8ToUtf16(utf8);
                if (!IsValidUtf8(utf8) || unit.size() != 1)
                    c_.Fail(at, "invalid UTF-8 in a char value");
                bits = unit[0];
                break;
            }
            default:
                c_.Fail(at, "invalid primitive type " + std::to_string(static_cast<int>(type)));
        }
        // Pays for the raw bits alone; Drain charges the slot that points at them.
        Spend(sizeof(bits), at);
        slot.value = static_cast<std::uint32_t>(g_.primitives.size());
        g_.primitives.push_back(bits);
    }

    // One member value or array element; `maxNulls` bounds null runs and is 0 outside arrays.
    // Fills `slot` in place (a returned copy stalls on store forwarding in the hot loop).
    void ReadValue(Slot& slot, std::size_t maxNulls, bool stringsOnly = false) {
        for (;;) {
            // Set again on each turn, so that after library records the offset is that of the
            // value's own record. RecordGraph::StringIn reads the record type and text from this
            // offset.
            slot.offset = static_cast<std::uint32_t>(c_.Offset());
            c_.SetContext("a member value");
            const std::uint8_t type = c_.U8();
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                case RecordType::ArraySinglePrimitive:
                    if (stringsOnly &&
                        type != static_cast<std::uint8_t>(RecordType::BinaryObjectString))
                        c_.Fail(slot.offset,
                                "an array of strings holds a record that is no string");
                    slot.kind = Slot::Kind::Node;
                    slot.value = ReadObject(type, slot.offset);
                    return;
                case RecordType::MemberPrimitiveTyped: {
                    // Neither a list nor a dictionary's pair array holds boxed primitives.
                    if (maxNulls != 0)
                        c_.Fail(slot.offset, "a primitive value inside an array");
                    c_.SetContext("a primitive value");
                    const std::size_t at = c_.Offset();
                    const std::uint8_t code = c_.U8();
                    if (!ValidPrimitive(code))
                        c_.Fail(at, "invalid primitive type " + std::to_string(code));
                    ReadPrimitive(static_cast<PrimitiveType>(code), slot);
                    return;
                }
                case RecordType::MemberReference:
                    c_.SetContext("a reference record");
                    slot.kind = Slot::Kind::Reference;
                    // The id is kept unresolved, since its object may come later in the stream. A
                    // negative id survives the cast and is restored by Slot::Reference.
                    slot.value = static_cast<std::uint32_t>(c_.I32());
                    return;
                case RecordType::ObjectNull:
                    slot.kind = Slot::Kind::Null;
                    slot.value = 1;
                    return;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    c_.SetContext("a null record");
                    // Held in 64 bits with its sign, so that a negative count is caught by the
                    // test for less than 1 before it is compared as unsigned. A run of 0 is
                    // refused too, as it would fill a slot without supplying an element.
                    const std::int64_t count =
                        type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                            ? c_.U8()
                            : c_.I32();
                    if (maxNulls == 0)
                        c_.Fail(slot.offset, "a run of nulls outside an array");
                    if (count < 1 || static_cast<std::uint64_t>(count) > maxNulls) {
                        c_.Fail(slot.offset, "a run of " + std::to_string(count) + " nulls where " +
                                                 std::to_string(maxNulls) + " elements remain");
                    }
                    slot.kind = Slot::Kind::Null;
                    slot.value = static_cast<std::uint32_t>(count);
                    return;
                }
                case RecordType::MessageEnd:
                    c_.Fail(slot.offset, "MessageEnd inside an object that is not complete");
                default:
                    c_.Fail(slot.offset, "unknown record type " + Hex(type));
            }
        }
    }

    // Most elements of a save are short ASCII strings in string arrays. This reads a run of
    // them with the bounds checked once per record and nothing else dispatched, and stops,
    // having changed nothing for it, before any record that is not one (a longer length
    // prefix, other text, a taken or far id, an exhausted budget, the end of the data): the
    // general path then reads that record and says what is wrong with it. Returns how many
    // elements it read. What the loop changes is kept in locals and written back after each
    // batch, since every byte it stores could otherwise alias the graph's own fields.
    std::size_t ReadStringRun(Frame& frame) {
        constexpr std::size_t kHead = 6;  // record type, id, a one-byte length
        // Must equal what the general path charges for one string element: the amount in NewNode
        // plus the slot in Drain. A change to either has to be repeated here.
        constexpr std::size_t kCost = sizeof(Node) + sizeof(std::uint32_t) + 1 + sizeof(Slot);
        constexpr std::size_t kBatch = 64;
        const std::uint8_t* const start = c_.Here();
        std::size_t left = c_.Remaining();
        // No more than the array wants, the budget allows and the bytes that remain could hold.
        const std::size_t limit =
            std::min({frame.total - frame.filled, g_.budget.Left() / kCost, left / kHead});
        if (limit == 0 || start[0] != static_cast<std::uint8_t>(RecordType::BinaryObjectString))
            return 0;
        // The span stays valid because nothing in the loop grows the index. An id past its end
        // stops the run, and the general path then enlarges the vector: where the cap allows, id
        // 1024 takes it from 1024 entries to 4097, and the next run can go on from there.
        const std::span<std::uint32_t> ids = g_.nodeById.PositiveEntries();
        const auto base = static_cast<std::uint32_t>(c_.Offset());
        const std::uint8_t* p = start;
        std::size_t read = 0;
        for (;;) {
            std::size_t room = 0;
            Node* const nodes = g_.nodes.Room(room);
            // Room ends at the current chunk's edge, so a batch never crosses into another chunk;
            // the next turn asks for room again.
            const std::size_t batch = std::min({limit - read, room, kBatch});
            const std::size_t firstSlot = g_.slots.size();
            // Makes default slots for the whole batch ahead of time; those the loop does not reach
            // are cut off again after it. The pointer below is fetched anew for each batch because
            // this call may move the vector.
            g_.slots.resize(firstSlot + batch);
            Slot* const slots = g_.slots.data() + firstSlot;
            const auto firstNode = static_cast<std::uint32_t>(g_.nodes.size());
            std::size_t got = 0;
            for (; got < batch; ++got) {
                // The length check comes first, since the type, id and length bytes are then read
                // straight from memory without the cursor.
                if (left < kHead ||
                    p[0] != static_cast<std::uint8_t>(RecordType::BinaryObjectString))
                    break;
                const std::size_t length = p[5];
                // A prefix byte of 0x80 or more means that the length goes on in further bytes,
                // which the general path decodes.
                if (length >= 0x80 || left - kHead < length)
                    break;
                if (!IsAscii({reinterpret_cast<const char*>(p + kHead), length}))
                    break;
                std::int32_t id;
                // Copied because the id may stand at an unaligned address.
                std::memcpy(&id, p + 1, sizeof id);
                const auto at = static_cast<std::uint32_t>(id);  // a negative id is far
                if (at >= ids.size() || ids[at] != 0)
                    break;
                const auto index = firstNode + static_cast<std::uint32_t>(got);
                // Claimed only after the last check that can stop the loop, so a record left to
                // the general path finds its id still free. Claiming it at once also catches a
                // repeat within the same batch.
                ids[at] = index + 1;
                const auto offset = base + static_cast<std::uint32_t>(p - start);
                Node& node = nodes[got];
                node.kind = Node::Kind::String;
                node.offset = offset;
                node.info = 0;
                node.first = offset + static_cast<std::uint32_t>(kHead);
                node.count = static_cast<std::uint32_t>(length);
                Slot& slot = slots[got];
                slot.kind = Slot::Kind::Node;
                slot.offset = offset;
                slot.value = index;
                p += kHead + length;
                left -= kHead + length;
            }
            // Slots and nodes are cut to the same number, so the indexes stored in the slots match
            // the nodes that Commit adds.
            g_.slots.resize(firstSlot + got);
            g_.nodes.Commit(got);
            read += got;
            if (got < batch || read == limit)
                break;
        }
        // The result can be ignored: `limit` was derived from what was left, so this amount always
        // fits.
        g_.budget.Spend(read * kCost);
        c_.Skip(static_cast<std::size_t>(p - start));
        frame.filled += read;
        return read;
    }

    // Works on the top frame one element at a time. When an element starts a nested object, the
    // next turn finds that object's frame on top and completes it before the outer one goes on.
    // The outer slot already holds the nested node's index by then.
    void Drain() {
        while (!stack_.empty()) {
            const std::size_t level = stack_.size() - 1;
            Frame& frame = stack_.back();
            if (frame.filled == frame.total) {
                Finish();
                continue;
            }
            // A run that read something goes back to the loop head, which tests whether the array
            // is complete. A result of 0 sends exactly the next element through the general path,
            // so the loop moves on in either case.
            if (frame.kind == Node::Kind::StringArray && ReadStringRun(frame) != 0)
                continue;
            // The element stays put while nested records are read: those only touch deeper
            // buffers, and moving the outer vector keeps each inner vector's storage.
            const bool direct = frame.kind == Node::Kind::StringArray;
            Slot& slot = (direct ? g_.slots : Buffer(level)).emplace_back();
            if (frame.kind == Node::Kind::Class) {
                const MemberType member = g_.layouts[frame.layout].memberTypes[frame.filled];
                // Counted before the value is read, because reading it may push a frame and leave
                // `frame` stale.
                ++frame.filled;
                // Members declared primitive are stored as bare values without a record type byte,
                // so they must not go through ReadValue.
                if (member.binaryType == BinaryType::Primitive) {
                    slot.offset = static_cast<std::uint32_t>(c_.Offset());
                    ReadPrimitive(member.primitive, slot);
                } else if (c_.Remaining() >= 5 &&
                           c_.Peek() == static_cast<std::uint8_t>(RecordType::MemberReference)) {
                    // Most object members of a save refer to objects written later.
                    slot.offset = static_cast<std::uint32_t>(c_.Offset());
                    std::int32_t id;
                    std::memcpy(&id, c_.Here() + 1, sizeof id);
                    // The record is five bytes, its type and the id. With fewer left, the test
                    // above fails and ReadValue deals with what remains.
                    c_.Skip(5);
                    slot.kind = Slot::Kind::Reference;
                    slot.value = static_cast<std::uint32_t>(id);
                } else {
                    ReadValue(slot, 0);  // may push a frame: `frame` is stale after this
                }
                Spend(sizeof(Slot), slot.offset);
                continue;
            }
            if (c_.Peek() == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
                // Most elements of a save are strings: read them without the general dispatch.
                slot.offset = static_cast<std::uint32_t>(c_.Offset());
                // ReadString expects the type byte to be gone already.
                c_.U8();
                slot.kind = Slot::Kind::Node;
                slot.value = ReadString(slot.offset);
                // The frame is still valid here, since a string never pushes one.
                ++frame.filled;
                Spend(sizeof(Slot), slot.offset);
                continue;
            }
            ReadValue(slot, frame.total - frame.filled, direct);  // `frame` is stale after this
            // Looked up by level, which stays right even if the stack has moved or a nested frame
            // now lies on top. A counted run of five nulls adds 5.
            stack_[level].filled += slot.kind == Slot::Kind::Null ? slot.value : 1;
            // A run of single null records costs one slot, like a counted run.
            std::vector<Slot>& buffer = direct ? g_.slots : Buffer(level);
            // String arrays share the graph's vector with finished objects, so the array's own
            // start is needed here. Without it a leading null could be merged into the last slot
            // of the object before it.
            const std::size_t start = direct ? stack_[level].first : 0;
            if (slot.kind == Slot::Kind::Null && buffer.size() >= start + 2 &&
                buffer[buffer.size() - 2].kind == Slot::Kind::Null) {
                // A null followed by a run of three becomes one slot with the value 4, and the
                // newer slot is dropped without having been charged.
                buffer[buffer.size() - 2].value += slot.value;
                buffer.pop_back();
            } else {
                Spend(sizeof(Slot), slot.offset);
            }
        }
    }

    // What a hash map spends on an entry, for the budget.
    static constexpr std::size_t kMapEntryBytes = 64;

    Cursor c_;
    RecordGraph g_;
    // From the object id of a full class record to its index in RecordGraph::layouts.
    std::unordered_map<std::int32_t, std::uint32_t> layoutById_;
    std::array<std::pair<std::int32_t, std::uint32_t>, 4> recentLayouts_{{{0, NodeIndex::kNone},
                                                                          {0, NodeIndex::kNone},
                                                                          {0, NodeIndex::kNone},
                                                                          {0, NodeIndex::kNone}}};
    std::size_t nextRecent_ = 0;
    // The names are views into the input, which has to outlive the parser.
    std::unordered_map<std::int32_t, std::string_view> libraries_;
    // One frame for each object still being read, the outermost first; the buffer with the same
    // index holds its slots, except for string arrays.
    std::vector<Frame> stack_;
    std::vector<std::vector<Slot>> buffers_;
};

}  // namespace

std::string_view ClassName(ClassKind kind) {
    return kKnownClasses[static_cast<std::size_t>(kind)].name;
}

RecordGraph ParseRecords(std::span<const std::uint8_t> bytes, std::string_view file) {
    // The limit keeps offsets within 32 bits. It also keeps node indexes far below kNone and
    // kOverBudget, since an object takes at least six bytes of input.
    if (bytes.size() >= 0xFFFFFFFFu)
        throw NrbfError(file, 0, "a save file of 4 GiB or more is not supported");
    return Parser(bytes, file).Run();
}

}  // namespace Vintrel::Host::Nrbf

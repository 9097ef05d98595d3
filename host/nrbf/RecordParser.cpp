// Parses the records of a stream into a RecordGraph without recursion: nested records are
// handled through an explicit stack of partly read objects.
#include <cstdio>
#include <unordered_set>

#include "host/nrbf/Cursor.h"
#include "host/nrbf/RecordGraph.h"
#include "host/nrbf/Text.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Format::PrimitiveType;
using Format::RecordType;

std::string Hex(std::uint8_t b) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", b);
    return buffer;
}

bool ValidPrimitive(std::uint8_t code) {
    return (code >= 1 && code <= 16 && code != 4);
}

// Decimal text must be a plain number, since the dump prints it as a JSON number.
bool ValidDecimalText(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == intStart)
        return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == fracStart)
            return false;
    }
    return i == s.size() && s.size() <= 40;
}

std::string_view ReadText(Cursor& c, std::deque<std::string>& repaired) {
    const std::string_view raw = c.LengthPrefixed();
    if (IsValidUtf8(raw))
        return raw;
    repaired.push_back(Utf16ToUtf8(Utf8ToUtf16(raw)));
    return repaired.back();
}

class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, std::string_view file)
        : c_(bytes, file), g_(bytes.size()) {
        g_.nodes.reserve(bytes.size() / 16);
    }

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
                    ReadObject(type, offset);
                    Drain();
                    break;
                default:
                    c_.Fail(offset, "record type " + Hex(type) + " cannot stand at the top level");
            }
        }
    }

private:
    struct Frame {
        std::uint32_t node;
        std::size_t filled;  // members or elements read so far
        std::size_t total;
    };

    // The slots of the object on stack level `depth`; the buffers keep their capacity, so
    // reading allocates only for the graph's one flat slot vector.
    std::vector<Slot>& Buffer(std::size_t depth) {
        if (buffers_.size() <= depth)
            buffers_.resize(depth + 1);
        return buffers_[depth];
    }

    void Finish() {
        const Frame& frame = stack_.back();
        std::vector<Slot>& buffer = Buffer(stack_.size() - 1);
        Node& node = g_.nodes[frame.node];
        node.firstSlot = static_cast<std::uint32_t>(g_.slots.size());
        node.slotCount = static_cast<std::uint32_t>(buffer.size());
        g_.slots.insert(g_.slots.end(), buffer.begin(), buffer.end());
        buffer.clear();
        stack_.pop_back();
    }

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

    void ReadLibrary() {
        const std::size_t offset = c_.Offset() - 1;
        c_.SetContext("a library record");
        const std::int32_t id = c_.I32();
        c_.LengthPrefixed();
        if (!libraries_.insert(id).second)
            c_.Fail(offset, "library id " + std::to_string(id) + " is defined twice");
    }

    void CheckLibrary(std::int32_t id, std::size_t offset) {
        if (libraries_.count(id) == 0)
            c_.Fail(offset, "library id " + std::to_string(id) + " was never defined");
    }

    std::uint32_t NewNode(Node::Kind kind, std::int32_t id, std::size_t offset) {
        const auto index = static_cast<std::uint32_t>(g_.nodes.size());
        const std::uint32_t before = g_.nodeById.Insert(id, index);
        if (before != NodeIndex::kNone) {
            c_.Fail(offset, "object id " + std::to_string(id) + " is used twice (first at byte " +
                                std::to_string(g_.nodes[before].offset) + ")");
        }
        Node node;
        node.kind = kind;
        node.id = id;
        node.offset = static_cast<std::uint32_t>(offset);
        g_.nodes.push_back(std::move(node));
        return index;
    }

    void Push(std::uint32_t node, std::size_t total, std::size_t offset) {
        if (total == 0)
            return;
        if (stack_.size() >= kMaxDepth)
            c_.Fail(offset, "records nest deeper than " + std::to_string(kMaxDepth) + " levels");
        Buffer(stack_.size()).clear();
        stack_.push_back(Frame{node, 0, total});
    }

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
                c_.LengthPrefixed();
                break;
            case BinaryType::Class:
                c_.LengthPrefixed();
                CheckLibrary(c_.I32(), offset);
                break;
            default:
                break;
        }
        return member;
    }

    std::uint32_t ReadClass(std::uint8_t type, std::size_t offset) {
        c_.SetContext("a class record");
        const std::int32_t id = c_.I32();
        if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            const std::int32_t metadataId = c_.I32();
            const auto it = layoutById_.find(metadataId);
            if (it == layoutById_.end()) {
                c_.Fail(offset, "class record refers to the layout of object " +
                                    std::to_string(metadataId) + ", which is not defined before");
            }
            const std::uint32_t node = NewNode(Node::Kind::Class, id, offset);
            g_.nodes[node].layout = it->second;
            return node;
        }
        if (type != static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes) &&
            type != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
            c_.Fail(offset,
                    "class records without member types (" + Hex(type) + ") are not supported");
        }
        ClassLayout layout;
        layout.name = std::string(c_.LengthPrefixed());
        const std::int32_t count = c_.I32();
        if (count < 0 || static_cast<std::size_t>(count) > c_.Remaining()) {
            c_.Fail(offset, "class " + layout.name + " declares " + std::to_string(count) +
                                " members, more than the bytes that remain");
        }
        for (std::int32_t i = 0; i < count; ++i)
            layout.memberNames.emplace_back(c_.LengthPrefixed());
        std::vector<BinaryType> types;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t at = c_.Offset();
            const std::uint8_t code = c_.U8();
            if (code > 7)
                c_.Fail(at, "invalid member type " + std::to_string(code));
            types.push_back(static_cast<BinaryType>(code));
        }
        for (const BinaryType t : types)
            layout.memberTypes.push_back(ReadMemberTypeInfo(t));
        if (type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes))
            CheckLibrary(c_.I32(), offset);
        const std::uint32_t node = NewNode(Node::Kind::Class, id, offset);
        g_.nodes[node].layout = static_cast<std::uint32_t>(g_.layouts.size());
        layoutById_[id] = g_.nodes[node].layout;
        g_.layouts.push_back(std::move(layout));
        return node;
    }

    std::uint32_t ReadArray(std::uint8_t type, std::size_t offset) {
        c_.SetContext("an array record");
        const std::int32_t id = c_.I32();
        Node::Kind kind = Node::Kind::ObjectArray;
        std::uint32_t primitive = 0;
        std::int32_t length = 0;
        switch (static_cast<RecordType>(type)) {
            case RecordType::ArraySingleString:
                kind = Node::Kind::StringArray;
                length = c_.I32();
                break;
            case RecordType::ArraySingleObject:
                length = c_.I32();
                break;
            case RecordType::ArraySinglePrimitive: {
                length = c_.I32();
                const std::size_t at = c_.Offset();
                const std::uint8_t code = c_.U8();
                if (!ValidPrimitive(code))
                    c_.Fail(at, "invalid primitive type " + std::to_string(code));
                kind = Node::Kind::PrimitiveArray;
                primitive = code;
                break;
            }
            default: {  // BinaryArray
                const std::uint8_t shape = c_.U8();
                const std::int32_t rank = c_.I32();
                if (shape != 0 || rank != 1)
                    c_.Fail(offset,
                            "only single-dimension arrays with a zero lower bound are supported");
                length = c_.I32();
                const std::size_t at = c_.Offset();
                const std::uint8_t code = c_.U8();
                if (code > 7)
                    c_.Fail(at, "invalid array item type " + std::to_string(code));
                const MemberType item = ReadMemberTypeInfo(static_cast<BinaryType>(code));
                if (item.binaryType == BinaryType::Primitive) {
                    kind = Node::Kind::PrimitiveArray;
                    primitive = static_cast<std::uint32_t>(item.primitive);
                } else if (item.binaryType == BinaryType::String) {
                    kind = Node::Kind::StringArray;
                }
                break;
            }
        }
        if (length < 0)
            c_.Fail(offset, "negative array length " + std::to_string(length));
        const std::uint32_t node = NewNode(kind, id, offset);
        g_.nodes[node].length = static_cast<std::uint32_t>(length);
        g_.nodes[node].layout = primitive;
        return node;
    }

    // Reads a record that starts an object (class, string or array) and queues its contents.
    std::uint32_t ReadObject(std::uint8_t type, std::size_t offset) {
        switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryObjectString: {
                c_.SetContext("a string record");
                const std::int32_t id = c_.I32();
                const std::string_view text = ReadText(c_, g_.repairedTexts);
                const std::uint32_t node = NewNode(Node::Kind::String, id, offset);
                g_.nodes[node].text = text;
                return node;
            }
            case RecordType::BinaryArray:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::ArraySinglePrimitive: {
                const std::uint32_t node = ReadArray(type, offset);
                Push(node, g_.nodes[node].length, offset);
                return node;
            }
            default: {
                const std::uint32_t node = ReadClass(type, offset);
                Push(node, g_.layouts[g_.nodes[node].layout].memberTypes.size(), offset);
                return node;
            }
        }
    }

    std::uint32_t Store(Value value) {
        g_.primitives.push_back(std::move(value));
        return static_cast<std::uint32_t>(g_.primitives.size() - 1);
    }

    Value ReadPrimitive(PrimitiveType type) {
        c_.SetContext("a primitive value");
        switch (type) {
            case PrimitiveType::Boolean:
                return c_.U8() != 0;
            case PrimitiveType::Byte:
                return c_.U8();
            case PrimitiveType::SByte:
                return c_.Raw<std::int8_t>();
            case PrimitiveType::Int16:
                return c_.Raw<std::int16_t>();
            case PrimitiveType::Int32:
                return c_.Raw<std::int32_t>();
            case PrimitiveType::Int64:
                return c_.Raw<std::int64_t>();
            case PrimitiveType::UInt16:
                return c_.Raw<std::uint16_t>();
            case PrimitiveType::UInt32:
                return c_.Raw<std::uint32_t>();
            case PrimitiveType::UInt64:
                return c_.Raw<std::uint64_t>();
            case PrimitiveType::Single:
                return c_.Raw<float>();
            case PrimitiveType::Double:
                return c_.Raw<double>();
            case PrimitiveType::TimeSpan:
                return TimeSpan{c_.Raw<std::int64_t>()};
            case PrimitiveType::DateTime:
                return DateTime{c_.Raw<std::int64_t>()};
            case PrimitiveType::Decimal: {
                const std::size_t at = c_.Offset();
                std::string text(c_.LengthPrefixed());
                if (!ValidDecimalText(text))
                    c_.Fail(at, "decimal value '" + text + "' is not a number");
                return Decimal{std::move(text)};
            }
            case PrimitiveType::Char: {
                const std::size_t at = c_.Offset();
                const std::uint8_t lead = c_.U8();
                const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 9;
                if (extra == 9 || lead >= 0xF0)
                    c_.Fail(at, "invalid UTF-8 in a char value");
                std::string utf8(1, static_cast<char>(lead));
                utf8 += c_.Bytes(extra);
                const std::u16string unit = Utf8ToUtf16(utf8);
                if (!IsValidUtf8(utf8) || unit.size() != 1)
                    c_.Fail(at, "invalid UTF-8 in a char value");
                return Char{unit[0]};
            }
            default:
                break;
        }
        c_.Fail(c_.Offset(), "invalid primitive type " + std::to_string(static_cast<int>(type)));
    }

    // One member value or array element; `maxNulls` bounds null runs (0 outside arrays).
    // Fills `slot` in place (a returned copy stalls on store forwarding in the hot loop).
    void ReadValue(Slot& slot, std::size_t maxNulls) {
        for (;;) {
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
                    slot.kind = Slot::Kind::Node;
                    slot.node = ReadObject(type, slot.offset);
                    return;
                case RecordType::MemberPrimitiveTyped: {
                    c_.SetContext("a primitive value");
                    const std::size_t at = c_.Offset();
                    const std::uint8_t code = c_.U8();
                    if (!ValidPrimitive(code))
                        c_.Fail(at, "invalid primitive type " + std::to_string(code));
                    slot.kind = Slot::Kind::Primitive;
                    slot.primitive = Store(ReadPrimitive(static_cast<PrimitiveType>(code)));
                    return;
                }
                case RecordType::MemberReference:
                    c_.SetContext("a reference record");
                    slot.kind = Slot::Kind::Reference;
                    slot.reference = c_.I32();
                    return;
                case RecordType::ObjectNull:
                    slot.kind = Slot::Kind::Null;
                    return;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    c_.SetContext("a null record");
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
                    slot.count = static_cast<std::uint32_t>(count);
                    return;
                }
                case RecordType::MessageEnd:
                    c_.Fail(slot.offset, "MessageEnd inside an object that is not complete");
                default:
                    c_.Fail(slot.offset, "unknown record type " + Hex(type));
            }
        }
    }

    void Drain() {
        while (!stack_.empty()) {
            const std::size_t level = stack_.size() - 1;
            Frame& frame = stack_.back();
            if (frame.filled == frame.total) {
                Finish();
                continue;
            }
            const std::uint32_t index = frame.node;
            const Node::Kind kind = g_.nodes[index].kind;
            std::vector<Slot>& buffer = Buffer(level);
            // The element stays put while nested records are read: those only touch deeper
            // buffers, and moving the outer vector keeps each inner vector's storage.
            Slot& slot = buffer.emplace_back();
            if (kind == Node::Kind::Class) {
                const MemberType member =
                    g_.layouts[g_.nodes[index].layout].memberTypes[frame.filled];
                ++frame.filled;
                if (member.binaryType == BinaryType::Primitive) {
                    slot.offset = static_cast<std::uint32_t>(c_.Offset());
                    slot.kind = Slot::Kind::Primitive;
                    slot.primitive = Store(ReadPrimitive(member.primitive));
                } else {
                    ReadValue(slot, 0);  // may push a frame: `frame` is stale after this
                }
            } else if (kind == Node::Kind::PrimitiveArray) {
                ++frame.filled;
                slot.offset = static_cast<std::uint32_t>(c_.Offset());
                slot.kind = Slot::Kind::Primitive;
                slot.primitive =
                    Store(ReadPrimitive(static_cast<PrimitiveType>(g_.nodes[index].layout)));
            } else {
                ReadValue(slot, frame.total - frame.filled);
                stack_[level].filled += slot.kind == Slot::Kind::Null ? slot.count : 1;
            }
        }
    }

    Cursor c_;
    RecordGraph g_;
    std::unordered_map<std::int32_t, std::uint32_t> layoutById_;
    std::unordered_set<std::int32_t> libraries_;
    std::vector<Frame> stack_;
    std::vector<std::vector<Slot>> buffers_;
};

}  // namespace

RecordGraph ParseRecords(std::span<const std::uint8_t> bytes, std::string_view file) {
    if (bytes.size() >= 0xFFFFFFFFu)
        throw NrbfError(file, 0, "a save file of 4 GiB or more is not supported");
    return Parser(bytes, file).Run();
}

}  // namespace Vintrel::Host::Nrbf

// Turns the parsed records into a Value. Dictionaries are built with an explicit stack, so a
// deep or cyclic reference structure ends in an error, never in a stack overflow.
#include "host/nrbf/Reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "host/nrbf/Format.h"
#include "host/nrbf/RecordGraph.h"

namespace Vintrel::Host::Nrbf {
namespace {

// std::bit_cast, which the browser toolchain's library lacks.
template <class To, class From>
To BitCast(From from) {
    // The copy below takes sizeof to bytes from `from`, so a different size must not compile.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// One key-value pair whose value is still to be built. The key has already been found to be a
// string; the value is just a slot index until RunFrames gets to it.
struct PendingPair {
    std::uint32_t keyNode;
    std::uint32_t valueSlot;  // index into RecordGraph::slots
    // Where the pair's record begins, for errors about the pair and its key.
    std::uint32_t offset;
};

// A dictionary being built; its pairs are Builder::pairs_[firstPair, endPair), which frames
// above it on the stack only ever follow.
struct DictFrame {
    std::uint32_t node = 0;
    Dictionary dict;
    std::size_t firstPair = 0;
    std::size_t endPair = 0;
    // The pair whose value is being built. It stays on that pair while a child dictionary is under
    // construction.
    std::size_t next = 0;
    bool discard = false;  // HashSize 0: the peer drops the pairs, so the result is empty
};

// Builds the Value for one root from a finished record graph. Leaf makes everything except
// dictionaries on the spot; for those PushDict checks the record and pushes a frame, and RunFrames
// works on the topmost frame until the stack is empty. The graph is only read and must outlive the
// builder, while the result owns copies of its texts.
class Builder {
public:
    Builder(const RecordGraph& graph, std::string_view file)
        : g_(graph), file_(file), flags_(graph.nodes.size(), 0), budget_(graph.budget) {}

    Value Build(std::uint32_t root) {
        // The root is an index and not a slot of the graph, so a slot is made up for it and Leaf
        // can treat it like any other value.
        Slot rootSlot;
        rootSlot.kind = Slot::Kind::Node;
        rootSlot.value = root;
        rootSlot.offset = g_.nodes[root].offset;
        std::uint32_t dictNode = 0;
        std::optional<Value> leaf = Leaf(rootSlot, dictNode);
        Value result;
        if (leaf) {
            result = std::move(*leaf);
        } else {
            PushDict(dictNode);
            result = RunFrames();
        }
        // Has to come last: a node counts as referenced only after the build has passed through
        // it.
        CheckOrphans();
        return result;
    }

private:
    // Flag bits, one byte for each node. kVisited stays set once given, while kActive is taken
    // away when the dictionary is finished.
    static constexpr std::uint8_t kVisited = 1;
    static constexpr std::uint8_t kActive = 2;  // a dictionary being built

    [[noreturn]] void Fail(std::size_t offset, std::string_view problem) const {
        throw NrbfError(file_, offset, problem);
    }

    // Every byte the result copies counts, so one string referenced many times cannot make a
    // small file expand without bound.
    void Spend(std::size_t bytes, std::size_t offset) {
        // Callers spend before they copy or reserve, so a refusal comes before the memory is
        // taken.
        if (!budget_.Spend(bytes)) [[unlikely]]
            OverBudget(offset);
    }
    // Kept out of line, so the common path of Spend stays a short test.
    [[noreturn, gnu::noinline, gnu::cold]] void OverBudget(std::size_t offset) const {
        Fail(offset, budget_.Refusal());
    }

    // Gives the node index a slot leads to and marks the node as visited, which CheckOrphans
    // depends on. A Node slot carries the index itself; a reference is looked up by object id. All
    // records are parsed by then, so an object may be referenced before it is written.
    std::uint32_t Resolve(const Slot& slot) {
        if (slot.kind == Slot::Kind::Node) {
            flags_[slot.value] |= kVisited;
            return slot.value;
        }
        const std::uint32_t node = g_.nodeById.Find(slot.Reference());
        if (node == NodeIndex::kNone) [[unlikely]]
            Dangling(slot);
        flags_[node] |= kVisited;
        return node;
    }
    [[noreturn, gnu::noinline, gnu::cold]] void Dangling(const Slot& slot) const {
        Fail(slot.offset, "reference to object id " + std::to_string(slot.Reference()) +
                              ", which is never written");
    }

    bool IsClass(const Node& node, ClassKind kind) const {
        // The kind is tested first, so a layout is looked up for class nodes only.
        return node.kind == Node::Kind::Class && g_.LayoutOf(node).kind == kind;
    }

    std::string Describe(const Node& node) const {
        switch (node.kind) {
            case Node::Kind::Class:
                return "an object of type " + std::string(ClassName(g_.LayoutOf(node).kind));
            case Node::Kind::String:
                return "a string";
            default:
                return "an array";
        }
    }

    Value Primitive(const Slot& slot) {
        using Format::PrimitiveType;
        // Each primitive is kept as 64 bits, whatever its type. The signed types below go through
        // the unsigned type of their own width first: for an SByte the bits 0xFF become 255 and
        // then -1.
        const std::uint64_t bits = g_.primitives[slot.value];
        switch (slot.primitive) {
            case PrimitiveType::Boolean:
                return bits != 0;
            case PrimitiveType::Byte:
                return static_cast<std::uint8_t>(bits);
            case PrimitiveType::SByte:
                return static_cast<std::int8_t>(static_cast<std::uint8_t>(bits));
            case PrimitiveType::Int16:
                return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
            case PrimitiveType::UInt16:
                return static_cast<std::uint16_t>(bits);
            case PrimitiveType::Int32:
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
            case PrimitiveType::UInt32:
                return static_cast<std::uint32_t>(bits);
            case PrimitiveType::Int64:
                return static_cast<std::int64_t>(bits);
            case PrimitiveType::UInt64:
                return bits;
            case PrimitiveType::Single:
                // The bits are the float's pattern and not a number to convert: 0x3F800000 gives
                // 1.0.
                return BitCast<float>(static_cast<std::uint32_t>(bits));
            case PrimitiveType::Double:
                return BitCast<double>(bits);
            case PrimitiveType::TimeSpan:
                return TimeSpan{static_cast<std::int64_t>(bits)};
            case PrimitiveType::DateTime:
                return DateTime{static_cast<std::int64_t>(bits)};
            case PrimitiveType::Char:
                return Char{static_cast<char16_t>(bits)};
            case PrimitiveType::Decimal: {
                // For a decimal the 64 bits are two numbers for g_.Text, one in the low and one in
                // the high half, that lead to its text.
                const std::string_view text = g_.Text(static_cast<std::uint32_t>(bits),
                                                      static_cast<std::uint32_t>(bits >> 32));
                Spend(text.size(), slot.offset);
                return Decimal{std::string(text)};
            }
            // Null, String and codes without a name leave the switch here and end in the error
            // below.
            default:
                break;
        }
        Fail(slot.offset, "invalid primitive type");
    }

    // The value of a slot, or nullopt with `dictNode` set when it is a dictionary to build.
    std::optional<Value> Leaf(const Slot& slot, std::uint32_t& dictNode) {
        if (slot.kind == Slot::Kind::Null)
            return Value(Null{});
        if (slot.kind == Slot::Kind::Primitive)
            return Primitive(slot);
        // Marks the node as visited even when it turns out to be of a kind that is refused below.
        const std::uint32_t index = Resolve(slot);
        const Node& node = g_.nodes[index];
        if (node.kind == Node::Kind::String) {
            const std::string_view text = g_.TextOf(node);
            // Charged for each use and not for each string, because each use gets its own copy.
            Spend(text.size(), slot.offset);
            return Value(std::string(text));
        }
        if (IsClass(node, ClassKind::Dictionary)) {
            // Only the index is handed back; the caller pushes a frame. Building the dictionary
            // here would bring back the recursion that the stack replaces.
            dictNode = index;
            return std::nullopt;
        }
        // A list can be finished at once, since its elements are strings and nothing nests below
        // it.
        if (IsClass(node, ClassKind::List))
            return Value(BuildList(index));
        // Arrays, key-value pairs and comparers are parts of other objects and are refused as
        // values of their own.
        Fail(node.offset, Describe(node) + " where a value is expected");
    }

    std::int32_t Int32Member(const Node& node, std::uint8_t which, std::string_view name) const {
        const Slot* slot = g_.Member(node, which);
        // A missing member, a null and another integer type are all refused, so the low 32 bits
        // taken below are a real Int32: 0xFFFFFFFF reads as -1.
        if (slot == nullptr || slot->kind != Slot::Kind::Primitive ||
            slot->primitive != Format::PrimitiveType::Int32) {
            Fail(node.offset, "member '" + std::string(name) + "' of " + Describe(node) +
                                  " is missing or not an Int32");
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(g_.primitives[slot->value]));
    }

    StringList BuildList(std::uint32_t index) {
        const Node& node = g_.nodes[index];
        const std::int32_t size = Int32Member(node, kSize, "_size");
        const Slot* items = g_.Member(node, kItems);
        // Must come before the casts to unsigned types below, where -1 would turn into a huge
        // size.
        if (size < 0)
            Fail(node.offset, "list _size " + std::to_string(size) + " is negative");
        StringList list;
        // A missing or null array is accepted for an empty list alone.
        if (items == nullptr || items->kind == Slot::Kind::Null) {
            if (size != 0)
                Fail(node.offset, "list has _size " + std::to_string(size) + " but no _items");
            return list;
        }
        if (items->kind == Slot::Kind::Primitive)
            Fail(items->offset, "list _items is a primitive value, not an array");
        const Node& array = g_.nodes[Resolve(*items)];
        if (array.kind != Node::Kind::StringArray && array.kind != Node::Kind::ObjectArray)
            Fail(array.offset, "list _items is " + Describe(array) + ", not an array of strings");
        // The array may be longer than the list: _size 2 with an array of 4 leaves two spare
        // positions. The other way round, elements would be missing.
        if (static_cast<std::uint32_t>(size) > array.info) {
            Fail(node.offset, "list _size " + std::to_string(size) +
                                  " is larger than its _items array (" +
                                  std::to_string(array.info) + ")");
        }
        // The declared size is only a claim: room is made for the elements actually read.
        const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(size), array.count);
        // Pays for the string objects; the characters are paid for one element at a time.
        Spend(room * sizeof(std::string), node.offset);
        list.items.reserve(room);
        const std::span<const Slot> elements = g_.SlotsOf(array);
        // Strings written in place within the size, the bulk of a save: nothing to resolve.
        std::size_t position = InPlaceNames(elements, static_cast<std::size_t>(size), list.items);
        // Handles what the fast pass left over: references, runs of nulls and the part of the
        // array behind the list's end. `position` is the array index of the current element, which
        // can run ahead of the slot count because one null slot may cover several positions.
        for (const Slot& element : elements.subspan(position)) {
            if (element.kind == Slot::Kind::Null) {
                // Nulls are allowed only behind the list's end. With _size 2 and an array of 4,
                // two strings bring `position` to 2, and a null slot with value 2 then takes it to
                // 4.
                if (position < static_cast<std::size_t>(size))
                    Fail(element.offset, "null element in a list of strings");
                position += element.value;
                continue;
            }
            // Elements behind the list's end are resolved too. They are not copied, but they must
            // be strings, and the objects they lead to must not be taken for orphans.
            const Node* text =
                element.kind == Slot::Kind::Primitive ? nullptr : &g_.nodes[Resolve(element)];
            if (text == nullptr || text->kind != Node::Kind::String)
                Fail(element.offset, "list element is not a string");
            if (position < static_cast<std::size_t>(size)) {
                const std::string_view item = g_.TextOf(*text);
                Spend(item.size(), element.offset);
                list.items.emplace_back(item);
            }
            ++position;
        }
        return list;
    }

    // Reads the leading elements of a list that are strings written in place, up to `size`;
    // returns how many it read.
    std::size_t InPlaceNames(std::span<const Slot> elements, std::size_t size,
                             std::vector<std::string>& items) {
        std::uint8_t* const flags = flags_.data();
        // No null slot has been passed yet in this loop, so slot index and array position are the
        // same.
        const std::size_t end = std::min(size, elements.size());
        std::size_t i = 0;
        for (; i < end; ++i) {
            const Slot& element = elements[i];
            std::string_view item;
            // The first slot that is not a string written in place ends the fast pass, and
            // BuildList goes on from that index.
            if (element.kind != Slot::Kind::Node || !g_.StringIn(element, item))
                break;
            // Done by hand because these slots skip Resolve; without the mark each of these
            // strings would be reported as an orphan.
            flags[element.value] |= kVisited;
            Spend(item.size(), element.offset);
            items.emplace_back(item);
        }
        return i;
    }

    // Checks a dictionary record completely, except for its values, and puts a frame for it on the
    // stack. The keys are resolved and compared here; the values wait in `pairs_` as slot indices.
    void PushDict(std::uint32_t index) {
        const Node& node = g_.nodes[index];
        // Only a dictionary still on the stack makes a cycle. One that two pairs refer to side by
        // side has lost kActive before its second use and is simply built again.
        if ((flags_[index] & kActive) != 0)
            Fail(node.offset,
                 "reference cycle through object id " + std::to_string(g_.nodeById.IdOf(index)));
        // The stack holds exactly the dictionaries around this one, so its size is the nesting
        // depth.
        if (frames_.size() >= kMaxDepth) {
            Fail(node.offset,
                 "dictionaries nest deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        // A missing or null comparer is accepted; one that is present must be the expected
        // comparer object.
        if (const Slot* comparer = g_.Member(node, kComparer);
            comparer != nullptr && comparer->kind != Slot::Kind::Null) {
            const Node* c =
                comparer->kind == Slot::Kind::Primitive ? nullptr : &g_.nodes[Resolve(*comparer)];
            if (c == nullptr || !IsClass(*c, ClassKind::Comparer))
                Fail(comparer->offset, "dictionary comparer is not the default string comparer");
        }
        DictFrame frame;
        frame.node = index;
        // With HashSize 0 the pairs are still read, checked and built. Faults in them are
        // therefore reported, and their records count as referenced; RunFrames drops them at the
        // end.
        frame.discard = Int32Member(node, kHashSize, "HashSize") == 0;
        // The new pairs go behind those of the dictionaries below on the stack, so this frame owns
        // the tail of `pairs_`.
        frame.firstPair = pairs_.size();
        const Slot* pairs = g_.Member(node, kKeyValuePairs);
        if (pairs != nullptr && pairs->kind != Slot::Kind::Null) {
            if (pairs->kind == Slot::Kind::Primitive)
                Fail(pairs->offset, "dictionary pairs are a primitive value, not an array");
            const Node& array = g_.nodes[Resolve(*pairs)];
            if (array.kind != Node::Kind::ObjectArray)
                Fail(array.offset, "dictionary pairs are " + Describe(array));
            const auto elements = g_.SlotsOf(array);
            // Small dictionaries check keys pairwise; big ones sort them once all are read.
            const bool sorted = elements.size() > 16;
            // Pays for both reservations below before they are made. The texts of the keys are
            // charged later, in RunFrames.
            Spend(elements.size() * (sizeof(PendingPair) + sizeof(Entry)), array.offset);
            pairs_.reserve(pairs_.size() + elements.size());
            frame.dict.entries.reserve(elements.size());
            for (const Slot& element : elements) {
                if (element.kind != Slot::Kind::Node && element.kind != Slot::Kind::Reference)
                    Fail(element.offset, "dictionary pair array holds a null or a primitive");
                const Node& pair = g_.nodes[Resolve(element)];
                if (!IsClass(pair, ClassKind::Pair))
                    Fail(pair.offset, "dictionary pair array holds " + Describe(pair));
                const Slot* key = g_.Member(pair, kKey);
                const Slot* value = g_.Member(pair, kValue);
                if (key == nullptr || value == nullptr)
                    Fail(pair.offset, "key-value pair without a key or a value");
                // Null is refused for keys only; a null value is fine and becomes Null in Leaf.
                if (key->kind == Slot::Kind::Null)
                    Fail(key->offset, "dictionary key is null");
                const std::uint32_t keyIndex =
                    key->kind == Slot::Kind::Primitive ? NodeIndex::kNone : Resolve(*key);
                if (keyIndex == NodeIndex::kNone || g_.nodes[keyIndex].kind != Node::Kind::String)
                    Fail(key->offset, "dictionary key is not a string");
                const std::string_view text = g_.TextOf(g_.nodes[keyIndex]);
                // With at most 16 pairs this takes no more than 120 comparisons. The range runs to
                // the end of `pairs_` because no other frame has pairs behind this one's.
                if (!sorted &&
                    std::any_of(pairs_.begin() + static_cast<std::ptrdiff_t>(frame.firstPair),
                                pairs_.end(),
                                [&](const PendingPair& p) { return KeyOf(p) == text; })) {
                    Duplicate(pair.offset, text);
                }
                // Stores the value as an index, computed from its place in the slot array, so
                // `value` has to point into g_.slots.
                pairs_.push_back(PendingPair{
                    keyIndex, static_cast<std::uint32_t>(value - g_.slots.data()), pair.offset});
            }
            if (sorted)
                CheckKeys(frame.firstPair);
        }
        frame.endPair = pairs_.size();
        frame.next = frame.firstPair;
        // Set only now that the record has passed its checks, and cleared by RunFrames when the
        // frame is popped.
        flags_[index] |= kActive;
        frames_.push_back(std::move(frame));
    }

    [[noreturn]] void Duplicate(std::size_t offset, std::string_view key) const {
        Fail(offset, "duplicate dictionary key \"" + std::string(key) + "\"");
    }

    // Refuses the first pair (in stream order) whose key an earlier pair of pairs_[first, end)
    // already has. The keys are sorted by their hash first, so that texts are compared only
    // where hashes are equal; keys chosen to collide cost no more than a plain sort of texts.
    void CheckKeys(std::size_t first) {
        // Emptied and reused for each large dictionary, which saves allocations. The texts are
        // views into the graph.
        keys_.clear();
        for (std::size_t i = first; i < pairs_.size(); ++i) {
            const std::string_view key = KeyOf(pairs_[i]);
            keys_.push_back(Key{std::hash<std::string_view>{}(key), key, i});
        }
        // Equal texts have equal hashes, so they end up next to each other, and the index puts
        // them in stream order within such a run.
        std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            if (a.hash != b.hash)
                return a.hash < b.hash;
            const int order = a.text.compare(b.text);
            return order != 0 ? order < 0 : a.index < b.index;
        });
        std::size_t earliest = pairs_.size();
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            // Picks the second entry of each run of equal keys, which is the first repetition in
            // the stream. For the keys a, b, b, a at indices 0 to 3 the runs are 0, 3 and 1, 2;
            // their second entries are 3 and 2, and the smaller one, 2, is the pair reported.
            if (keys_[i].text == keys_[i - 1].text &&
                (i == 1 || keys_[i - 1].text != keys_[i - 2].text)) {
                earliest = std::min(earliest, keys_[i].index);
            }
        }
        // The initial value lies past the last pair and means that no key was repeated.
        if (earliest != pairs_.size())
            Duplicate(pairs_[earliest].offset, KeyOf(pairs_[earliest]));
    }

    std::string_view KeyOf(const PendingPair& pair) const {
        return g_.TextOf(g_.nodes[pair.keyNode]);
    }

    // Each round does one of three things: closes a finished dictionary, adds one simple value, or
    // opens a child dictionary. It starts with one frame on the stack and returns when the last
    // one is closed.
    Value RunFrames() {
        for (;;) {
            // Fetched anew in each round, because PushDict may move the frames and pop_back
            // destroys the top one.
            DictFrame& top = frames_.back();
            if (top.next == top.endPair) {
                // From here on the dictionary may be referenced again without counting as a cycle.
                flags_[top.node] &= static_cast<std::uint8_t>(~kActive);
                // The result has to be moved out before the frame is popped.
                Dictionary done = top.discard ? Dictionary{} : std::move(top.dict);
                // Cuts off this frame's pairs, so the parent's are the tail again. The parent's
                // own pairs lie before `firstPair` and stay.
                pairs_.resize(top.firstPair);
                frames_.pop_back();
                if (frames_.empty())
                    return Value(std::move(done));
                DictFrame& parent = frames_.back();
                // The parent's `next` still points at the pair that led to this child, so its key
                // belongs to `done`; moving on here makes the pair complete.
                const PendingPair& pair = pairs_[parent.next++];
                parent.dict.entries.push_back(Entry{std::string(KeyOf(pair)), std::move(done)});
                continue;
            }
            const PendingPair& pair = pairs_[top.next];  // stays put until PushDict
            // Each pair comes by here once, also when its value is a dictionary, since the parent
            // continues with the next pair once the child is done. The key is therefore charged
            // once for its one copy.
            Spend(KeyOf(pair).size(), pair.offset);
            std::uint32_t dictNode = 0;
            std::optional<Value> leaf = Leaf(g_.slots[pair.valueSlot], dictNode);
            if (leaf) {
                top.dict.entries.push_back(Entry{std::string(KeyOf(pair)), std::move(*leaf)});
                ++top.next;
            } else {
                PushDict(dictNode);  // the parent's `next` advances when the child is done
            }
        }
    }

    // Each record with a node must have been reached from the root, so data that would silently be
    // missing from the result is an error.
    void CheckOrphans() const {
        for (std::size_t i = 0; i < g_.nodes.size(); ++i) {
            if ((flags_[i] & kVisited) == 0) {
                Fail(g_.nodes[i].offset,
                     "object id " +
                         std::to_string(g_.nodeById.IdOf(static_cast<std::uint32_t>(i))) +
                         " is never referenced (an orphan record)");
            }
        }
    }

    const RecordGraph& g_;
    std::string_view file_;
    std::vector<std::uint8_t> flags_;
    std::vector<DictFrame> frames_;
    // The waiting pairs of all frames in one vector, used like a stack alongside `frames_`.
    std::vector<PendingPair> pairs_;
    struct Key {
        std::size_t hash;
        std::string_view text;
        std::size_t index;
    };
    std::vector<Key> keys_;
    MemoryBudget budget_;
};

// Carries the root's offset along, because ReadSave still needs it for errors after the graph is
// gone.
struct RootRead {
    Value value;
    std::size_t offset;
};

RootRead ReadRoot(std::span<const std::uint8_t> bytes, std::string_view file) {
    const RecordGraph graph = ParseRecords(bytes, file);
    const std::uint32_t root = graph.nodeById.Find(graph.rootId);
    // Checked before the builder starts, since Build uses the index without looking at it.
    if (root == NodeIndex::kNone) {
        throw NrbfError(file, 1,
                        "root object id " + std::to_string(graph.rootId) + " is never written");
    }
    Builder builder(graph, file);
    // The graph ends with this function; the Value can leave because it owns its texts.
    return RootRead{builder.Build(root), graph.nodes[root].offset};
}

std::string Kind(const Value& value) {
    if (value.Is<StringList>())
        return "a list of strings";
    if (value.Is<Null>())
        return "null";
    if (value.Is<std::string>())
        return "a string";
    // Covers the boxed types; ReadSave asks only about values that are not dictionaries.
    return "a " + std::string(TypeName(value));
}

}  // namespace

Value Read(std::span<const std::uint8_t> bytes, std::string_view file) {
    return ReadRoot(bytes, file).value;
}

// Reads a value and then insists on two levels: a dictionary at the root and a dictionary under
// each of its keys. An empty root passes. What lies deeper is not restricted here.
Dictionary ReadSave(std::span<const std::uint8_t> bytes, std::string_view file) {
    RootRead root = ReadRoot(bytes, file);
    Dictionary* save = root.value.As<Dictionary>();
    if (save == nullptr) {
        throw NrbfError(file, root.offset,
                        "the root is " + Kind(root.value) + ", not a string-to-object dictionary");
    }
    for (const Entry& entity : save->entries) {
        if (!entity.value.Is<Dictionary>()) {
            // A Value does not know its place in the stream, so the error gives the root's offset
            // and names the entity by its key.
            throw NrbfError(file, root.offset,
                            "entity \"" + entity.key + "\" is " + Kind(entity.value) +
                                ", not a string-to-object dictionary");
        }
    }
    // `save` points into the local `root`, so without the move the whole dictionary would be
    // copied.
    return std::move(*save);
}

}  // namespace Vintrel::Host::Nrbf

// Turns the parsed records into a Value. Dictionaries are built with an explicit stack, so a
// deep or cyclic reference structure ends in an error, never in a stack overflow.
#include "host/nrbf/Reader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "host/nrbf/Format.h"
#include "host/nrbf/RecordGraph.h"

namespace Vintrel::Host::Nrbf {
namespace {

struct PendingPair {
    std::string_view key;
    const Slot* value;
    std::size_t offset;
};

struct DictFrame {
    std::uint32_t node = 0;
    Dictionary dict;
    std::vector<PendingPair> pairs;
    std::size_t next = 0;
    bool discard = false;  // HashSize 0: the peer drops the pairs, so the result is empty
};

class Builder {
public:
    Builder(const RecordGraph& graph, std::string_view file, std::size_t inputSize)
        : g_(graph),
          file_(file),
          visited_(graph.nodes.size(), 0),
          active_(graph.nodes.size(), 0),
          limit_(std::max<std::size_t>(std::size_t{1} << 20, inputSize * 16)),
          budget_(limit_) {}

    Value Build(std::uint32_t root) {
        Slot rootSlot;
        rootSlot.kind = Slot::Kind::Node;
        rootSlot.node = root;
        rootSlot.offset = static_cast<std::uint32_t>(g_.nodes[root].offset);
        std::uint32_t dictNode = 0;
        std::optional<Value> leaf = Leaf(rootSlot, dictNode);
        Value result;
        if (leaf) {
            result = std::move(*leaf);
        } else {
            PushDict(dictNode);
            result = RunFrames();
        }
        CheckOrphans();
        return result;
    }

private:
    [[noreturn]] void Fail(std::size_t offset, std::string_view problem) const {
        throw NrbfError(file_, offset, problem);
    }

    void Spend(std::size_t units, std::size_t offset) {
        if (units > budget_) {
            Fail(offset,
                 "shared references expand the save beyond " + std::to_string(limit_) + " values");
        }
        budget_ -= units;
    }

    std::uint32_t Resolve(const Slot& slot) {
        if (slot.kind == Slot::Kind::Node) {
            visited_[slot.node] = 1;
            return slot.node;
        }
        const std::uint32_t node = g_.nodeById.Find(slot.reference);
        if (node == NodeIndex::kNone) {
            Fail(slot.offset, "reference to object id " + std::to_string(slot.reference) +
                                  ", which is never written");
        }
        visited_[node] = 1;
        return node;
    }

    const ClassLayout* LayoutOf(const Node& node) const {
        return node.kind == Node::Kind::Class ? &g_.layouts[node.layout] : nullptr;
    }

    std::string Describe(const Node& node) const {
        switch (node.kind) {
            case Node::Kind::Class:
                return "an object of type " + g_.layouts[node.layout].name;
            case Node::Kind::String:
                return "a string";
            default:
                return "an array";
        }
    }

    // The value of a slot, or nullopt with `dictNode` set when it is a dictionary to build.
    std::optional<Value> Leaf(const Slot& slot, std::uint32_t& dictNode) {
        Spend(1, slot.offset);
        if (slot.kind == Slot::Kind::Null)
            return Value(Null{});
        if (slot.kind == Slot::Kind::Primitive)
            return g_.primitives[slot.primitive];
        const std::uint32_t index = Resolve(slot);
        const Node& node = g_.nodes[index];
        if (node.kind == Node::Kind::String) {
            Spend(node.text.size() / 8, slot.offset);
            return Value(std::string(node.text));
        }
        const ClassLayout* layout = LayoutOf(node);
        if (layout != nullptr && layout->name == Format::kDictionaryType) {
            dictNode = index;
            return std::nullopt;
        }
        if (layout != nullptr && layout->name == Format::kListType)
            return Value(BuildList(index));
        if (layout != nullptr && layout->name != Format::kComparerType &&
            layout->name != Format::kPairType) {
            Fail(node.offset, "type '" + layout->name + "' is not allowed in a save file");
        }
        Fail(node.offset, Describe(node) + " where a value is expected");
    }

    const Slot* Member(const Node& node, std::string_view name) const {
        const ClassLayout& layout = g_.layouts[node.layout];
        for (std::size_t i = 0; i < layout.memberNames.size(); ++i) {
            if (layout.memberNames[i] == name)
                return &g_.SlotsOf(node)[i];
        }
        return nullptr;
    }

    void OnlyMembers(const Node& node, std::initializer_list<std::string_view> allowed) const {
        for (const std::string& name : g_.layouts[node.layout].memberNames) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                Fail(node.offset, "type " + g_.layouts[node.layout].name +
                                      " has an unexpected member '" + name + "'");
            }
        }
    }

    std::int32_t Int32Member(const Node& node, std::string_view name) const {
        const Slot* slot = Member(node, name);
        const std::int32_t* value = slot != nullptr && slot->kind == Slot::Kind::Primitive
                                        ? g_.primitives[slot->primitive].As<std::int32_t>()
                                        : nullptr;
        if (value == nullptr) {
            Fail(node.offset, "member '" + std::string(name) + "' of " + Describe(node) +
                                  " is missing or not an Int32");
        }
        return *value;
    }

    StringList BuildList(std::uint32_t index) {
        const Node& node = g_.nodes[index];
        OnlyMembers(node, {"_items", "_size", "_version"});
        const std::int32_t size = Int32Member(node, "_size");
        const Slot* items = Member(node, "_items");
        if (size < 0)
            Fail(node.offset, "list _size " + std::to_string(size) + " is negative");
        StringList list;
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
        if (static_cast<std::uint32_t>(size) > array.length) {
            Fail(node.offset, "list _size " + std::to_string(size) +
                                  " is larger than its _items array (" +
                                  std::to_string(array.length) + ")");
        }
        list.items.reserve(static_cast<std::size_t>(size));
        std::size_t position = 0;
        for (const Slot& element : g_.SlotsOf(array)) {
            if (element.kind == Slot::Kind::Null) {
                if (position < static_cast<std::size_t>(size))
                    Fail(element.offset, "null element in a list of strings");
                position += element.count;
                continue;
            }
            const Node* text =
                element.kind == Slot::Kind::Primitive ? nullptr : &g_.nodes[Resolve(element)];
            if (text == nullptr || text->kind != Node::Kind::String)
                Fail(element.offset, "list element is not a string");
            if (position < static_cast<std::size_t>(size)) {
                Spend(1 + text->text.size() / 8, element.offset);
                list.items.emplace_back(text->text);
            }
            ++position;
        }
        return list;
    }

    void PushDict(std::uint32_t index) {
        const Node& node = g_.nodes[index];
        if (active_[index])
            Fail(node.offset, "reference cycle through object id " + std::to_string(node.id));
        if (frames_.size() >= kMaxDepth) {
            Fail(node.offset,
                 "dictionaries nest deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        OnlyMembers(node, {"Version", "Comparer", "HashSize", "KeyValuePairs"});
        if (const Slot* comparer = Member(node, "Comparer");
            comparer != nullptr && comparer->kind != Slot::Kind::Null) {
            const Node* c =
                comparer->kind == Slot::Kind::Primitive ? nullptr : &g_.nodes[Resolve(*comparer)];
            if (c == nullptr || c->kind != Node::Kind::Class ||
                g_.layouts[c->layout].name != Format::kComparerType) {
                Fail(comparer->offset, "dictionary comparer is not the default string comparer");
            }
        }
        DictFrame frame;
        frame.node = index;
        frame.discard = Int32Member(node, "HashSize") == 0;
        const Slot* pairs = Member(node, "KeyValuePairs");
        if (pairs != nullptr && pairs->kind != Slot::Kind::Null) {
            if (pairs->kind == Slot::Kind::Primitive)
                Fail(pairs->offset, "dictionary pairs are a primitive value, not an array");
            const Node& array = g_.nodes[Resolve(*pairs)];
            if (array.kind != Node::Kind::ObjectArray)
                Fail(array.offset, "dictionary pairs are " + Describe(array));
            const auto elements = g_.SlotsOf(array);
            // Small dictionaries check keys pairwise; a hash set pays off only for big ones.
            std::unordered_set<std::string_view> keys;
            const bool hashed = elements.size() > 16;
            frame.pairs.reserve(elements.size());
            for (const Slot& element : elements) {
                if (element.kind != Slot::Kind::Node && element.kind != Slot::Kind::Reference)
                    Fail(element.offset, "dictionary pair array holds a null or a primitive");
                const Node& pair = g_.nodes[Resolve(element)];
                if (pair.kind != Node::Kind::Class ||
                    g_.layouts[pair.layout].name != Format::kPairType) {
                    Fail(pair.offset, "dictionary pair array holds " + Describe(pair));
                }
                OnlyMembers(pair, {"key", "value"});
                const Slot* key = Member(pair, "key");
                const Slot* value = Member(pair, "value");
                if (key == nullptr || value == nullptr)
                    Fail(pair.offset, "key-value pair without a key or a value");
                if (key->kind == Slot::Kind::Null)
                    Fail(key->offset, "dictionary key is null");
                const Node* keyNode =
                    key->kind == Slot::Kind::Primitive ? nullptr : &g_.nodes[Resolve(*key)];
                if (keyNode == nullptr || keyNode->kind != Node::Kind::String)
                    Fail(key->offset, "dictionary key is not a string");
                const bool duplicate =
                    hashed
                        ? !keys.insert(keyNode->text).second
                        : std::any_of(frame.pairs.begin(), frame.pairs.end(),
                                      [&](const PendingPair& p) { return p.key == keyNode->text; });
                if (duplicate)
                    Fail(pair.offset,
                         "duplicate dictionary key \"" + std::string(keyNode->text) + "\"");
                frame.pairs.push_back(PendingPair{keyNode->text, value, pair.offset});
            }
        }
        active_[index] = 1;
        frames_.push_back(std::move(frame));
    }

    Value RunFrames() {
        for (;;) {
            DictFrame& top = frames_.back();
            if (top.next == top.pairs.size()) {
                active_[top.node] = 0;
                Dictionary done = top.discard ? Dictionary{} : std::move(top.dict);
                frames_.pop_back();
                if (frames_.empty())
                    return Value(std::move(done));
                DictFrame& parent = frames_.back();
                const PendingPair& pair = parent.pairs[parent.next++];
                parent.dict.entries.push_back(Entry{std::string(pair.key), std::move(done)});
                continue;
            }
            const PendingPair& pair = top.pairs[top.next];
            std::uint32_t dictNode = 0;
            std::optional<Value> leaf = Leaf(*pair.value, dictNode);
            Spend(pair.key.size() / 8, pair.offset);
            if (leaf) {
                top.dict.entries.push_back(Entry{std::string(pair.key), std::move(*leaf)});
                ++top.next;
            } else {
                PushDict(dictNode);  // the parent's `next` advances when the child is done
            }
        }
    }

    void CheckOrphans() const {
        for (std::size_t i = 0; i < g_.nodes.size(); ++i) {
            if (!visited_[i]) {
                Fail(g_.nodes[i].offset, "object id " + std::to_string(g_.nodes[i].id) +
                                             " is never referenced (an orphan record)");
            }
        }
    }

    const RecordGraph& g_;
    std::string_view file_;
    std::vector<std::uint8_t> visited_;
    std::vector<std::uint8_t> active_;
    std::vector<DictFrame> frames_;
    std::size_t limit_;
    std::size_t budget_;
};

struct RootRead {
    Value value;
    std::size_t offset;
};

RootRead ReadRoot(std::span<const std::uint8_t> bytes, std::string_view file) {
    const RecordGraph graph = ParseRecords(bytes, file);
    const std::uint32_t root = graph.nodeById.Find(graph.rootId);
    if (root == NodeIndex::kNone) {
        throw NrbfError(file, 1,
                        "root object id " + std::to_string(graph.rootId) + " is never written");
    }
    Builder builder(graph, file, bytes.size());
    return RootRead{builder.Build(root), graph.nodes[root].offset};
}

std::string Kind(const Value& value) {
    if (value.Is<StringList>())
        return "a list of strings";
    if (value.Is<Null>())
        return "null";
    if (value.Is<std::string>())
        return "a string";
    return "a " + std::string(TypeName(value));
}

}  // namespace

Value Read(std::span<const std::uint8_t> bytes, std::string_view file) {
    return ReadRoot(bytes, file).value;
}

Dictionary ReadSave(std::span<const std::uint8_t> bytes, std::string_view file) {
    RootRead root = ReadRoot(bytes, file);
    Dictionary* save = root.value.As<Dictionary>();
    if (save == nullptr) {
        throw NrbfError(file, root.offset,
                        "the root is " + Kind(root.value) + ", not a string-to-object dictionary");
    }
    for (const Entry& entity : save->entries) {
        if (!entity.value.Is<Dictionary>()) {
            throw NrbfError(file, root.offset,
                            "entity \"" + entity.key + "\" is " + Kind(entity.value) +
                                ", not a string-to-object dictionary");
        }
    }
    return std::move(*save);
}

}  // namespace Vintrel::Host::Nrbf

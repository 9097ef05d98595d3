/*
 * Serialises a tree of values into a .NET binary object stream in one growing byte buffer.
 * Serializer::Run writes the header, queues the root and drains a first-in, first-out queue;
 * writing a dictionary or list queues the arrays and nested objects it needs and emits references
 * to them. A queued object gets its id when it is queued, before its record is written, so the
 * order of the id calls shapes the bytes as much as the order of output does. The size helpers at
 * the end supply the bucket counts and array lengths stored in the records.
 */
#include "host/nrbf/Writer.h"

#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/nrbf/Format.h"
#include "host/nrbf/Text.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Format::PrimitiveType;
using Format::RecordType;

// Trial division by odd numbers up to the square root. The 64-bit type keeps d * d from
// overflowing for the candidates below 0x7FFFFFFF that GetPrime passes in.
bool IsPrime(std::int64_t n) {
    if (n < 2)
        return false;
    if (n % 2 == 0)
        return n == 2;
    for (std::int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// The peer's prime table, then its search for larger sizes.
std::int64_t GetPrime(std::int64_t min) {
    static constexpr std::int64_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,
        71,      89,      107,     131,     163,     197,     239,     293,     353,
        431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
        2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
        62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
        324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
        1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // Relies on the table being in ascending order: the first entry not below min is the smallest
    // such entry. A min of 0 gives 3, and 14 gives 17.
    for (const std::int64_t p : kPrimes) {
        if (p >= min)
            return p;
    }
    // Setting the lowest bit starts the search at the first odd number not below min, and steps of
    // 2 keep it odd. A prime that is one more than a multiple of 101 is passed over.
    for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2) {
        if (IsPrime(i) && (i - 1) % 101 != 0)
            return i;
    }
    return min;
}

class Out {
public:
    void Byte(std::uint8_t b) { bytes_.push_back(b); }
    void Record(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    template <typename T>
    void Raw(T value) {
        // Growing the buffer first and copying into it avoids any alignment demand on the write
        // position. The width written is sizeof(T), so the argument's type decides how many bytes
        // go out.
        const std::size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(bytes_.data() + at, &value, sizeof(T));  // little-endian host
    }
    void I32(std::int32_t v) { Raw(v); }
    void Text(std::string_view s) {
        // The prefix counts bytes, not characters, in groups of seven bits with the lowest first;
        // the top bit marks that more follow. A length of 300 becomes 0xAC 0x02. The loop body
        // runs at least once, so an empty string still writes a single zero byte.
        auto length = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length != 0)
                b |= 0x80;
            Byte(b);
        } while (length != 0);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so this is the last call to make on an Out.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// An object that has its id but not yet its record. The pointers refer into the tree passed to
// Write and own nothing, so that tree must stay unchanged until Run returns.
struct Pending {
    enum class Kind : std::uint8_t { Dictionary, Pairs, List, Items, EmptyItems, Comparer };
    Kind kind;
    std::int32_t id;
    const Dictionary* dict = nullptr;
    const StringList* list = nullptr;
    int depth = 0;  // dictionary nesting: 0 for the root dictionary
};

class Serializer {
public:
    std::vector<std::uint8_t> Run(const Value& root) {
        out_.Record(RecordType::Header);
        // This root id must equal the id QueueObject gives the root. It does because counter_
        // starts at 1 and nothing takes an id earlier.
        out_.I32(1);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);
        if (!root.Is<Dictionary>() && !root.Is<StringList>())
            throw std::invalid_argument("the root of a save stream must be a dictionary or a list");
        QueueObject(root, -1);
        while (!queue_.empty()) {
            // Copied, not referenced, because pop_front destroys the element before WritePending
            // uses it.
            const Pending next = queue_.front();
            queue_.pop_front();
            WritePending(next);
        }
        out_.Record(RecordType::MessageEnd);
        return out_.Take();
    }

private:
    // The peer spends one id per object lookup, except when the object is the very one it
    // looked up last; value-type structs spend one without counting as a lookup.
    std::int32_t NextId() {
        // Forgetting the last shared object means that the next LookUpShared call spends an id,
        // whatever object it is for.
        previous_ = nullptr;
        return counter_++;
    }
    // Returns the negated counter and then advances it: at 5 the result is -5 and the next id is
    // 6. previous_ is left alone on purpose, since a struct is no lookup.
    std::int32_t StructId() { return -counter_++; }
    // Looks up a shared object (`token` stands for it) that may already have an id.
    void LookUpShared(const void* token) {
        if (previous_ != token)
            ++counter_;
        previous_ = token;
    }

    // Queues a dictionary or list (the root, or one found in a pair) and returns its id.
    std::int32_t QueueObject(const Value& value, int parentDepth) {
        const std::int32_t id = NextId();
        if (const Dictionary* d = value.As<Dictionary>()) {
            // The root is queued with a parent depth of -1 and so lands at depth 0; dictionaries
            // found in its pairs get depth 1, the level at which WriteKey shares keys.
            queue_.push_back(Pending{Pending::Kind::Dictionary, id, d, nullptr, parentDepth + 1});
        } else if (const StringList* l = value.As<StringList>()) {
            queue_.push_back(Pending{Pending::Kind::List, id, nullptr, l, parentDepth + 1});
        }
        return id;
    }

    void WritePending(const Pending& p) {
        switch (p.kind) {
            case Pending::Kind::Dictionary:
                WriteDictionary(p);
                break;
            case Pending::Kind::Pairs:
                WritePairs(p);
                break;
            case Pending::Kind::List:
                WriteList(p);
                break;
            case Pending::Kind::Items:
                WriteItems(p);
                break;
            case Pending::Kind::EmptyItems:
                // A string array of length zero: id and length, with no elements after them.
                out_.Record(RecordType::ArraySingleString);
                out_.I32(p.id);
                out_.I32(0);
                break;
            case Pending::Kind::Comparer:
                // The comparer has no members, so a member count of zero ends the record.
                out_.Record(RecordType::SystemClassWithMembersAndTypes);
                out_.I32(p.id);
                out_.Text(Format::kComparerType);
                out_.I32(0);
                break;
        }
    }

    void WriteDictionary(const Pending& p) {
        const bool empty = p.dict->entries.empty();
        // The peer keeps the first layout it writes for the class; an object of the same
        // class with another member list (an empty dictionary has no KeyValuePairs) gets a full
        // record every time.
        if (dictLayout_ != 0 && dictLayoutEmpty_ == empty) {
            out_.Record(RecordType::ClassWithId);
            out_.I32(p.id);
            out_.I32(dictLayout_);
        } else {
            if (dictLayout_ == 0) {
                dictLayout_ = p.id;
                dictLayoutEmpty_ = empty;
            }
            out_.Record(RecordType::SystemClassWithMembersAndTypes);
            out_.I32(p.id);
            out_.Text(Format::kDictionaryType);
            out_.I32(empty ? 3 : 4);
            // Names, then type codes, then the extra type details, each in member order. The
            // values written below must follow that order too: Version, Comparer, HashSize,
            // KeyValuePairs.
            out_.Text("Version");
            out_.Text("Comparer");
            out_.Text("HashSize");
            if (!empty)
                out_.Text("KeyValuePairs");
            out_.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            out_.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
            out_.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            if (!empty)
                out_.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
            out_.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
            out_.Text(Format::kComparerType);
            out_.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
            if (!empty)
                out_.Text(Format::kPairArrayType);
        }
        // Version equals the entry count, as if each entry had been added once and never changed.
        out_.I32(static_cast<std::int32_t>(p.dict->entries.size()));
        // The comparer is one object shared by every dictionary.
        if (comparerId_ == 0) {
            comparerId_ = NextId();
            queue_.push_back(Pending{Pending::Kind::Comparer, comparerId_});
        } else {
            LookUpShared(&comparerId_);
        }
        // Needed after the first branch, where NextId cleared previous_. An empty dictionary looks
        // up nothing after this, so a dictionary written straight after it gets the comparer
        // without spending an id.
        previous_ = &comparerId_;
        Reference(comparerId_);
        out_.I32(HashSizeFor(p.dict->entries.size()));
        if (!empty) {
            const std::int32_t pairs = NextId();
            // The pairs keep the depth of their own dictionary, because WritePairs needs it to
            // choose how keys are written and to number the nested dictionaries.
            queue_.push_back(Pending{Pending::Kind::Pairs, pairs, p.dict, nullptr, p.depth});
            Reference(pairs);
        }
    }

    void WritePairs(const Pending& p) {
        out_.Record(RecordType::BinaryArray);
        out_.I32(p.id);
        out_.Byte(0);  // single-dimension
        out_.I32(1);
        out_.I32(static_cast<std::int32_t>(p.dict->entries.size()));
        out_.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
        out_.Text(Format::kPairType);
        // Pairs are written inside the array, not queued. Each one takes its struct id first, then
        // whatever its key needs, then its value; swapping these steps would renumber the objects
        // that follow.
        for (const Entry& entry : p.dict->entries) {
            const std::int32_t id = StructId();
            if (pairLayout_ != 0) {
                out_.Record(RecordType::ClassWithId);
                out_.I32(id);
                out_.I32(pairLayout_);
            } else {
                // Holds a negative id, which still differs from the zero that means unset. There
                // is one pair layout for the whole stream, so later pairs refer to it whatever
                // type their own value has.
                pairLayout_ = id;
                out_.Record(RecordType::SystemClassWithMembersAndTypes);
                out_.I32(id);
                out_.Text(Format::kPairType);
                out_.I32(2);
                out_.Text("key");
                out_.Text("value");
                out_.Byte(static_cast<std::uint8_t>(BinaryType::String));
                // The peer types `value` by the runtime type of the first pair it meets.
                if (entry.value.Is<Dictionary>() || entry.value.Is<StringList>()) {
                    out_.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
                    out_.Text(entry.value.Is<Dictionary>() ? Format::kDictionaryType
                                                           : Format::kListType);
                } else {
                    out_.Byte(static_cast<std::uint8_t>(BinaryType::Object));
                }
            }
            // Only keys at depth 1 are shared. Keys elsewhere are written in full each time, even
            // when the text repeats.
            WriteKey(entry.key, p.depth == 1);
            WriteObjectSlot(entry.value, p.depth);
        }
    }

    void WriteKey(const std::string& key, bool interned) {
        if (!interned) {
            WriteString(NextId(), key);
            return;
        }
        const auto it = internedIds_.find(key);
        if (it != internedIds_.end()) {
            // The token is the key stored in the map, the same address that was remembered when
            // the key was first written.
            LookUpShared(&it->first);
            Reference(it->second);
            return;
        }
        const std::int32_t id = NextId();
        // NextId has just cleared previous_, so the new key is recorded only after it. An
        // unordered_map keeps its elements in place when it rehashes, so the address stays valid
        // as more keys arrive.
        previous_ = &internedIds_.emplace(key, id).first->first;
        WriteString(id, key);
    }

    void WriteString(std::int32_t id, std::string_view text) {
        out_.Record(RecordType::BinaryObjectString);
        out_.I32(id);
        out_.Text(text);
    }

    void Reference(std::int32_t id) {
        out_.Record(RecordType::MemberReference);
        out_.I32(id);
    }

    void Primitive(PrimitiveType type) {
        out_.Record(RecordType::MemberPrimitiveTyped);
        out_.Byte(static_cast<std::uint8_t>(type));
    }

    // Writes one value into a pair's value slot. Null and the boxed primitives go inline without
    // an id, a string goes inline with a new id even if its text was seen before, and dictionaries
    // and lists are queued and referred to. `value` is kept beside the visited alternative because
    // QueueObject takes the whole Value.
    struct SlotVisitor {
        Serializer& s;
        const Value& value;
        int depth;
        void operator()(const Null&) const { s.out_.Record(RecordType::ObjectNull); }
        void operator()(bool v) const {
            s.Primitive(PrimitiveType::Boolean);
            s.out_.Byte(v ? 1 : 0);
        }
        void operator()(std::uint8_t v) const { Typed(PrimitiveType::Byte, v); }
        void operator()(std::int8_t v) const { Typed(PrimitiveType::SByte, v); }
        void operator()(const Char& v) const {
            s.Primitive(PrimitiveType::Char);
            // Written as bare UTF-8 bytes with no length prefix, one to three of them. A unit that
            // is half of a surrogate pair is alone here and becomes U+FFFD.
            const std::string utf8 = Utf16ToUtf8(std::u16string_view(&v.unit, 1));
            for (const char c : utf8)
                s.out_.Byte(static_cast<std::uint8_t>(c));
        }
        void operator()(std::int16_t v) const { Typed(PrimitiveType::Int16, v); }
        void operator()(std::int32_t v) const { Typed(PrimitiveType::Int32, v); }
        void operator()(std::int64_t v) const { Typed(PrimitiveType::Int64, v); }
        void operator()(std::uint16_t v) const { Typed(PrimitiveType::UInt16, v); }
        void operator()(std::uint32_t v) const { Typed(PrimitiveType::UInt32, v); }
        void operator()(std::uint64_t v) const { Typed(PrimitiveType::UInt64, v); }
        void operator()(float v) const { Typed(PrimitiveType::Single, v); }
        void operator()(double v) const { Typed(PrimitiveType::Double, v); }
        void operator()(const Decimal& v) const {
            s.Primitive(PrimitiveType::Decimal);
            s.out_.Text(v.text);
        }
        void operator()(const DateTime& v) const { Typed(PrimitiveType::DateTime, v.raw); }
        void operator()(const TimeSpan& v) const { Typed(PrimitiveType::TimeSpan, v.ticks); }
        void operator()(const std::string& v) const { s.WriteString(s.NextId(), v); }
        void operator()(const Dictionary&) const { s.Reference(s.QueueObject(value, depth)); }
        void operator()(const StringList&) const { s.Reference(s.QueueObject(value, depth)); }
        template <typename T>
        void Typed(PrimitiveType type, T v) const {
            s.Primitive(type);
            s.out_.Raw(v);
        }
    };

    void WriteObjectSlot(const Value& value, int depth) {
        std::visit(SlotVisitor{*this, value, depth}, value.data);
    }

    void WriteList(const Pending& p) {
        if (listLayout_ != 0) {
            out_.Record(RecordType::ClassWithId);
            out_.I32(p.id);
            out_.I32(listLayout_);
        } else {
            listLayout_ = p.id;
            out_.Record(RecordType::SystemClassWithMembersAndTypes);
            out_.I32(p.id);
            out_.Text(Format::kListType);
            out_.I32(3);
            out_.Text("_items");
            out_.Text("_size");
            out_.Text("_version");
            out_.Byte(static_cast<std::uint8_t>(BinaryType::StringArray));
            out_.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            out_.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            out_.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
            out_.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        }
        if (p.list->items.empty()) {
            // Every empty list shares one static empty array.
            if (emptyItemsId_ == 0) {
                emptyItemsId_ = NextId();
                queue_.push_back(Pending{Pending::Kind::EmptyItems, emptyItemsId_});
            } else {
                LookUpShared(&emptyItemsId_);
            }
            previous_ = &emptyItemsId_;
            Reference(emptyItemsId_);
        } else {
            const std::int32_t items = NextId();
            queue_.push_back(Pending{Pending::Kind::Items, items, nullptr, p.list});
            Reference(items);
        }
        const auto size = static_cast<std::int32_t>(p.list->items.size());
        // _size is the number of real items; the array that _items refers to can be longer because
        // of its spare capacity.
        out_.I32(size);
        out_.I32(size);  // _version counts the additions
    }

    void WriteItems(const Pending& p) {
        const std::int32_t capacity = ListCapacityFor(p.list->items.size());
        out_.Record(RecordType::ArraySingleString);
        out_.I32(p.id);
        out_.I32(capacity);
        for (const std::string& item : p.list->items)
            WriteString(NextId(), item);
        // The unused capacity is filled with nulls in the shortest form: none for 4 items, a
        // single null for 7 of 8, a one-byte count of 3 for 5 of 8, and a 32-bit count of 511 for
        // 513 of 1024.
        const std::int32_t nulls = capacity - static_cast<std::int32_t>(p.list->items.size());
        if (nulls == 1) {
            out_.Record(RecordType::ObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            out_.Record(RecordType::ObjectNullMultiple256);
            out_.Byte(static_cast<std::uint8_t>(nulls));
        } else if (nulls >= 256) {
            out_.Record(RecordType::ObjectNullMultiple);
            out_.I32(nulls);
        }
    }

    Out out_;
    std::deque<Pending> queue_;
    // Next unused id; positive object ids, negated struct ids and repeated shared lookups all draw
    // on it.
    std::int32_t counter_ = 1;
    std::int32_t dictLayout_ = 0;
    // Means something only once dictLayout_ is set.
    bool dictLayoutEmpty_ = false;
    std::int32_t pairLayout_ = 0;
    std::int32_t listLayout_ = 0;
    std::int32_t comparerId_ = 0;
    std::int32_t emptyItemsId_ = 0;
    const void* previous_ = nullptr;  // the shared object looked up last, if it was one
    std::unordered_map<std::string, std::int32_t> internedIds_;
};

}  // namespace

std::int32_t HashSizeFor(std::size_t count) {
    if (count == 0)
        return 0;
    // Replays the growth by doubling instead of asking GetPrime for count directly, as the two can
    // differ. The sizes run 3, 7, 17, 37, 89, 197, so 10 entries give 17 while GetPrime(10) is 11.
    std::int64_t size = GetPrime(0);
    while (static_cast<std::int64_t>(count) > size)
        size = GetPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

std::int32_t ListCapacityFor(std::size_t count) {
    if (count == 0)
        return 0;
    // Starts at 4 and doubles: 4 items give 4, 5 give 8 and 9 give 16.
    std::int64_t capacity = 4;
    while (static_cast<std::int64_t>(count) > capacity)
        capacity *= 2;
    return static_cast<std::int32_t>(capacity);
}

std::vector<std::uint8_t> Write(const Value& root) {
    // A fresh Serializer for each call, so ids, layouts and shared keys never carry over from one
    // stream to the next.
    return Serializer().Run(root);
}

}  // namespace Vintrel::Host::Nrbf

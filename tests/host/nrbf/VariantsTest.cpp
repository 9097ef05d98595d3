// Streams that differ from what the peer writes but that the peer reads: they must read with
// the same dump. And streams the reader must refuse, each with its one-line message.
#include <gtest/gtest.h>

#include <functional>

#include "host/nrbf/Dump.h"
#include "host/nrbf/Reader.h"
#include "tests/host/nrbf/ReferenceData.h"
#include "tests/host/nrbf/StreamBuilder.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Testing::StreamBuilder;

// The knobs by which a stream of store-one.sav's graph may differ from the peer's own.
struct Shape {
    bool renumbered = false;     // ids 1, 2, 3, ... with positive struct ids
    bool valueAsObject = false;  // the pair's `value` typed Object
    bool comparerAsObject = false;
    bool pairsAsObject = false;
    bool nullComparer = false;
    bool inPlace = false;  // nested dictionary and list written where they are used
    bool library = false;  // a BinaryLibrary and 05 records for DICT and CMP
    // How the three empty slots after "RedHat" are written; 3 shortens the array to one element
    // instead.
    int padding = 0;       // 0: 0D 03, 1: three 0A, 2: 0E 03000000, 3: none
    std::int32_t version = 1;
    std::int32_t listVersion = 1;
    std::int32_t hashSize = 3;
};

// Writes the whole graph: a root dictionary whose single pair holds an inner dictionary, whose
// single pair holds a list of one string. The lambdas each write one piece, so the same pieces can
// be put out nested or one after the other. With a default Shape the result must equal the
// reference file byte for byte, and the offsets expected in the Rejected tests rest on that.
std::vector<std::uint8_t> StoreOne(const Shape& s) {
    struct Ids {
        std::int32_t root, cmp, arr, pair, key, inner, arr2, pair2, key2, list, items, red;
    };
    // The order follows the fields of Ids. The default set has negative ids for the two pairs and
    // skips 7; the renumbered set runs from 1 to 12 without a gap.
    const Ids id = s.renumbered ? Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                : Ids{1, 2, 3, -4, 5, 6, 8, -9, 10, 11, 12, 13};
    // 20 lies above the ids of both sets, so the library cannot clash with an object. 0 makes
    // Class write the System form.
    const std::int32_t lib = s.library ? 20 : 0;
    StreamBuilder b;
    b.Header();
    if (s.library)
        b.Byte(0x0C).I32(lib).Text(Format::kMscorlib);
    const auto comparer = [&] {
        if (s.nullComparer)
            b.Byte(0x0A);
        else
            b.Ref(id.cmp);
    };
    // `_items` stays a reference in both layouts, so writeItems has to follow at some point or the
    // id would be left without a record. `_size` is 1 whatever the padding.
    std::function<void()> writeList = [&] {
        b.Class(id.list, Format::kListType,
                {{"_items", BinaryType::StringArray},
                 {"_size", BinaryType::Primitive},
                 {"_version", BinaryType::Primitive}});
        b.Ref(id.items).I32(1).I32(s.listVersion);
    };
    const auto writeItems = [&] {
        // The array length counts the null slots too: "RedHat" and three nulls make 4. Without
        // padding the array is 1 long and no null record may follow.
        b.Byte(0x11).I32(id.items).I32(s.padding == 3 ? 1 : 4).String(id.red, "RedHat");
        if (s.padding == 0)
            b.Byte(0x0D).Byte(3);
        if (s.padding == 1)
            b.Byte(0x0A).Byte(0x0A).Byte(0x0A);
        if (s.padding == 2)
            b.Byte(0x0E).I32(3);
    };
    // The second pair takes its layout from the first one by id, so it carries only values. In
    // place, the list record is itself the pair's value and completes every record still open,
    // which is why the items array can follow directly.
    const auto innerPairs = [&] {
        b.PairArray(id.arr2, 1)
            .ClassWithId(id.pair2, id.pair)
            .String(id.key2, "Vintrel.Gameplay.Store.StoreUI");
        if (s.inPlace) {
            writeList();
            writeItems();
        } else {
            b.Ref(id.list);
        }
    };
    // Reuses the root's layout, so the root's choice of member types holds here as well and the
    // values must come in the same order: version, comparer, hash size, pairs.
    const auto inner = [&] {
        b.ClassWithId(id.inner, id.root).I32(s.version);
        comparer();
        b.I32(s.hashSize);
        if (s.inPlace)
            innerPairs();
        else
            b.Ref(id.arr2);
    };
    // The member types declared here say only how a value is announced; the values below are the
    // same records in each case. When both are set, `comparerAsObject` wins over `library` for the
    // Comparer member.
    b.Class(
        id.root, Format::kDictionaryType,
        {{"Version", BinaryType::Primitive},
         s.comparerAsObject ? StreamBuilder::Member{"Comparer", BinaryType::Object}
         : s.library
             ? StreamBuilder::Member{"Comparer", BinaryType::Class, Format::kComparerType}
             : StreamBuilder::Member{"Comparer", BinaryType::SystemClass, Format::kComparerType},
         {"HashSize", BinaryType::Primitive},
         s.pairsAsObject ? StreamBuilder::Member{"KeyValuePairs", BinaryType::Object}
                         : StreamBuilder::Member{"KeyValuePairs", BinaryType::SystemClass,
                                                 Format::kPairArrayType}},
        lib);
    b.I32(s.version);
    comparer();
    b.I32(s.hashSize).Ref(id.arr);
    // With null comparers nothing refers to this id, and the reader refuses a record that is never
    // referenced, so the record has to go as well.
    if (!s.nullComparer)
        b.Class(id.cmp, Format::kComparerType, {}, lib);
    b.PairArray(id.arr, 1);
    b.Class(id.pair, Format::kPairType,
            {{"key", BinaryType::String},
             s.valueAsObject ? StreamBuilder::Member{"value", BinaryType::Object}
                             : StreamBuilder::Member{"value", BinaryType::SystemClass,
                                                     Format::kDictionaryType}});
    b.String(id.key, "a1b2c3-store");
    // In place, the inner dictionary is the pair's value and brings its own contents along.
    // Otherwise the pair holds a reference, and the four remaining objects follow one after the
    // other, each after the record that refers to it.
    if (s.inPlace) {
        inner();
    } else {
        b.Ref(id.inner);
        inner();
        innerPairs();
        writeList();
        writeItems();
    }
    b.End();
    return b.bytes;
}

TEST(StoreOneBuilder, DefaultShapeIsThePeersFile) {
    EXPECT_EQ(StoreOne({}), Testing::Reference("store-one"));
}

struct Variant {
    const char* name;
    Shape shape;
};

class AcceptedVariant : public ::testing::TestWithParam<Variant> {};

// Comparing dumps means that ids, declared types, null padding, comparers and version numbers must
// leave no trace in what the reader hands on.
TEST_P(AcceptedVariant, ReadsWithTheSameDump) {
    const std::vector<std::uint8_t> bytes = StoreOne(GetParam().shape);
    EXPECT_EQ(Dump(ReadSave(bytes, "variant.sav")), Testing::ExpectedDump("store-one"));
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PeerReads, AcceptedVariant,
    ::testing::Values(Variant{"renumbered", {.renumbered = true}},
                      Variant{"valueObject", {.valueAsObject = true}},
                      Variant{"comparerAndPairsObject",
                              {.comparerAsObject = true, .pairsAsObject = true}},
                      Variant{"nullComparer", {.nullComparer = true}},
                      Variant{"inPlace", {.inPlace = true}},
                      Variant{"inPlaceRenumbered", {.renumbered = true, .inPlace = true}},
                      Variant{"library", {.library = true}}, Variant{"threeNulls", {.padding = 1}},
                      Variant{"nullMultiple", {.padding = 2}}, Variant{"noPadding", {.padding = 3}},
                      Variant{"otherVersions", {.version = 77, .listVersion = 9, .hashSize = 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With length 0 no pair record follows the array, and no pair layout is ever declared; the stream
// ends right after the head.
TEST(AcceptedVariant, EmptyDictionaryWithAZeroLengthPairArray) {
    StreamBuilder b;
    b.Header()
        .Class(1, Format::kDictionaryType,
               {{"Version", BinaryType::Primitive},
                {"Comparer", BinaryType::SystemClass, Format::kComparerType},
                {"HashSize", BinaryType::Primitive},
                {"KeyValuePairs", BinaryType::SystemClass, Format::kPairArrayType}})
        .I32(0)
        .Ref(2)
        .I32(0)
        .Ref(3)
        .Class(2, Format::kComparerType, {})
        .PairArray(3, 0)
        .End();
    EXPECT_EQ(Dump(ReadSave(b.bytes, "variant.sav")), "{}\n");
}

// Gives the message of a refusal, or "(no error)" when the stream reads. Other exception types are
// not caught and fail the test that called.
std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
    try {
        Read(bytes, "save.sav");
    } catch (const NrbfError& e) {
        return e.what();
    }
    return "(no error)";
}

// Replaces the first occurrence of `from` with `to` (same length) in a copy of the bytes.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> from,
                                  std::vector<std::uint8_t> to) {
    // If `from` is not found the bytes come back unchanged, and the caller's expected message then
    // does not appear. `to` must not be longer than `from`, or it would overwrite what follows.
    const auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    if (it != bytes.end())
        std::copy(to.begin(), to.end(), it);
    return bytes;
}

TEST(Rejected, EachWithItsOneLineMessage) {
    // Offsets count from 0, and the closing MessageEnd byte of this stream is at 2124, so its size
    // is 2125. In the overlong string case five bytes remain after the patched length, which gives
    // 2147483647 - 5 = 2147483642 missing.
    const std::vector<std::uint8_t> good = StoreOne({});
    // the list's `_items -> 12` pointed at an id that is never written
    EXPECT_EQ(ErrorOf(Patched(good, {0x09, 12, 0, 0, 0}, {0x09, 99, 0, 0, 0})),
              "save.sav: byte 2088: reference to object id 99, which is never written");
    // "RedHat" given the id of the pair array
    EXPECT_EQ(ErrorOf(Patched(good, {0x06, 13, 0, 0, 0}, {0x06, 8, 0, 0, 0})),
              "save.sav: byte 2110: object id 8 is used twice (first at byte 1629)");

    // Drops the MessageEnd byte so the extra record starts exactly where it stood, at 2124; the
    // builder then supplies a new end.
    std::vector<std::uint8_t> orphan(good.begin(), good.end() - 1);
    StreamBuilder extra;
    extra.String(40, "nobody points here").End();
    orphan.insert(orphan.end(), extra.bytes.begin(), extra.bytes.end());
    EXPECT_EQ(ErrorOf(orphan),
              "save.sav: byte 2124: object id 40 is never referenced (an orphan record)");

    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0x00);
    trailing.push_back(0x42);
    EXPECT_EQ(ErrorOf(trailing),
              "save.sav: byte 2125: 2 trailing byte(s) after the MessageEnd record");

    // "RedHat" claims 2^31 - 1 bytes
    EXPECT_EQ(ErrorOf(Patched(good, {0x06, 'R', 'e', 'd', 'H'}, {0xFF, 0xFF, 0xFF, 0xFF, 0x07})),
              "save.sav: byte 2125: end of data inside a string record (needs 2147483642 more "
              "bytes)");

    // the list's _size 5 with a backing array of 4
    EXPECT_EQ(ErrorOf(Patched(good, {12, 0, 0, 0, 1, 0, 0, 0}, {12, 0, 0, 0, 5, 0, 0, 0})),
              "save.sav: byte 1924: list _size 5 is larger than its _items array (4)");
}

TEST(Rejected, DuplicateKey) {
    StreamBuilder b;
    b.Header()
        .Class(1, Format::kDictionaryType,
               {{"Version", BinaryType::Primitive},
                {"Comparer", BinaryType::SystemClass, Format::kComparerType},
                {"HashSize", BinaryType::Primitive},
                {"KeyValuePairs", BinaryType::SystemClass, Format::kPairArrayType}})
        .I32(2)
        .Ref(2)
        .I32(3)
        .Ref(3)
        .Class(2, Format::kComparerType, {})
        .PairArray(3, 2)
        .Class(-4, Format::kPairType, {{"key", BinaryType::String}, {"value", BinaryType::Object}})
        .String(5, "two\nlines")
        .Byte(0x0A);
    // Taken before the second pair is written, so it is the offset of that pair's record, which is
    // where the message must point.
    const std::size_t second = b.bytes.size();
    // The key refers to string 5, the first pair's key, so both pairs share one string object.
    b.ClassWithId(-6, -4).Ref(5).Byte(0x0A).End();
    EXPECT_EQ(ErrorOf(b.bytes), "save.sav: byte " + std::to_string(second) +
                                    ": duplicate dictionary key \"two\\x0alines\"")
        << "the message stays on one line";
}

// Dictionaries nested in place, each the only value of the one before.
std::vector<std::uint8_t> Nested(int levels) {
    // Each level writes a dictionary, its pair array, one pair and the key, and leaves the pair's
    // value open for the next level's dictionary. No level is finished until the null after the
    // loop closes all of them at once.
    StreamBuilder b;
    b.Header();
    std::int32_t next = 1;
    for (int i = 0; i < levels; ++i) {
        // Three positive ids go to each level: 1, 2, 3 for dictionary, array and key, then 4, 5,
        // 6. The pairs count down from -1000, so the two ranges never meet.
        const std::int32_t dict = next++;
        if (i == 0) {
            b.Class(dict, Format::kDictionaryType,
                    {{"Version", BinaryType::Primitive},
                     {"Comparer", BinaryType::Object},
                     {"HashSize", BinaryType::Primitive},
                     {"KeyValuePairs", BinaryType::Object}});
        } else {
            // Layout 1 is the dictionary of level 0, the one that spells out its members.
            b.ClassWithId(dict, 1);
        }
        b.I32(1).Byte(0x0A).I32(3).PairArray(next++, 1);
        if (i == 0) {
            b.Class(-1000, Format::kPairType,
                    {{"key", BinaryType::String}, {"value", BinaryType::Object}});
        } else {
            b.ClassWithId(-1000 - i, -1000);
        }
        b.String(next++, "k");
    }
    b.Byte(0x0A).End();
    return b.bytes;
}

TEST(Rejected, NestingBeyondTheLimit) {
    // Ten levels keep thirty records open (dictionary, array and pair each), still below the limit
    // of 64. A hundred thousand must end in the message and not in an exhausted stack.
    EXPECT_EQ(ErrorOf(Nested(10)), "(no error)");
    const std::string error = ErrorOf(Nested(100000));
    EXPECT_NE(error.find("records nest deeper than 64 levels"), std::string::npos) << error;
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

// Crafted save files of the kinds a hostile user would try: each is refused with its one-line
// message naming the byte, and none of them makes the reader allocate from a declared count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "tests/host/nrbf/StreamBuilder.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Format::BinaryType;
using Testing::StreamBuilder;

// A root dictionary with one pair whose key is "entity" and whose value `writeValue` writes.
void OneValue(StreamBuilder& b, const std::function<void(StreamBuilder&)>& writeValue) {
    // The stream opens with the dictionary as object 1, whose members are followed by a pair
    // array, object 2, with a single slot. The pair fills that slot, so records that the value
    // refers to, such as a list's item array, can follow right after the value.
    b.Header()
        .Class(1, Format::kDictionaryType,
               {{"Version", BinaryType::Primitive},
                {"Comparer", BinaryType::Object},
                {"HashSize", BinaryType::Primitive},
                {"KeyValuePairs", BinaryType::Object}})
        .I32(1)
        .Byte(0x0A)
        .I32(3)
        .PairArray(2, 1)
        .Class(-3, Format::kPairType, {{"key", BinaryType::String}, {"value", BinaryType::Object}})
        .String(4, "entity");
    writeValue(b);
    b.End();
}

// Writes the low half first, then the high half. The value is shifted as unsigned because a
// DateTime with its top bit set is negative as a signed number.
void I64(StreamBuilder& b, std::int64_t v) {
    b.I32(static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFF));
    b.I32(static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32));
}

// Writes a list as object 5 whose items are a reference to object 6, which the caller must write
// next. The size is the list's own claim and need not match the length of that array. The item
// type is a parameter for the row that needs an array of objects.
void ListHeader(StreamBuilder& b, std::int32_t size, BinaryType items = BinaryType::StringArray) {
    b.Class(
         5, Format::kListType,
         {{"_items", items}, {"_size", BinaryType::Primitive}, {"_version", BinaryType::Primitive}})
        .Ref(6)
        .I32(size)
        .I32(1);
}

// One broken value and the complaint it must cause. The name also becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct Hostile {
    const char* name;
    // Writes the value; returns the offset the error names, or -1 when the row checks only
    // the problem.
    std::function<long(StreamBuilder&)> value;
    std::string problem;
};

std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
    try {
        // Only NrbfError is turned into text; another kind of exception escapes and fails the
        // test, which also pins the error type.
        Read(bytes, "save.sav");
    } catch (const NrbfError& e) {
        return e.what();
    }
    return "(no error)";
}

class HostileFile : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFile, IsRefusedWithItsOneLineMessage) {
    StreamBuilder b;
    long offset = -1;
    // The row's function writes into the same builder as the frame around it, so the position it
    // returns is already an offset in the finished file.
    OneValue(b, [&](StreamBuilder& v) { offset = GetParam().value(v); });
    const std::string error = ErrorOf(b.bytes);
    if (offset >= 0) {
        EXPECT_EQ(error, "save.sav: byte " + std::to_string(offset) + ": " + GetParam().problem);
    } else {
        EXPECT_TRUE(error.starts_with("save.sav: byte ")) << error;
        EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
    }
    // Checked for both kinds of row, since names and values from the file are quoted in messages.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The offset of the next byte to be written, so it has to be taken before the record it is meant
// for.
long At(const StreamBuilder& b) {
    return static_cast<long>(b.bytes.size());
}

// Only the fixed part of the budget message, since the figures before it depend on the file.
const std::string kTooMuch = "bytes of memory to read (12 for each byte of the file)";

INSTANTIATE_TEST_SUITE_P(
    Payloads, HostileFile,
    ::testing::Values(
        // The list claims 2^31 - 1 names and its array is one counted run of nulls: nothing
        // may be reserved from the claim.
        Hostile{"hugeDeclaredListSize",
                [](StreamBuilder& b) {
                    ListHeader(b, 0x7FFFFFFF);
                    b.Byte(0x11).I32(6).I32(0x7FFFFFFF);
                    // Taken after the array's own header: the claimed length alone is not the
                    // fault, and the error must name the run of nulls.
                    const long at = At(b);
                    b.Byte(0x0E).I32(0x7FFFFFFF);
                    return at;
                },
                "null element in a list of strings"},
        Hostile{"primitiveArray",
                [](StreamBuilder& b) {
                    // The three elements are all there, so it is the kind of record that is
                    // refused and not a cut or a wrong count.
                    const long at = At(b);
                    b.Byte(0x0F).I32(5).I32(3).Byte(2).Byte(1).Byte(2).Byte(3);
                    return at;
                },
                "arrays of primitive values are not allowed in a save file"},
        Hostile{"binaryArrayOfPrimitives",
                [](StreamBuilder& b) {
                    // The same refusal must hold when the primitive array comes in the general
                    // array record, not only in the short form of the row above.
                    const long at = At(b);
                    b.Byte(0x07).I32(5).Byte(0).I32(1).I32(2).Byte(0).Byte(8).I32(1).I32(2);
                    return at;
                },
                "arrays of primitive values are not allowed in a save file"},
        Hostile{"classInAnArrayOfStrings",
                [](StreamBuilder& b) {
                    ListHeader(b, 1);
                    b.Byte(0x11).I32(6).I32(1);
                    // The class would be well formed elsewhere, so the error belongs to the
                    // element and not to the array around it.
                    const long at = At(b);
                    b.Class(7, Format::kComparerType, {});
                    return at;
                },
                "an array of strings holds a record that is no string"},
        Hostile{"boxedPrimitiveInAnArray",
                [](StreamBuilder& b) {
                    ListHeader(b, 1, BinaryType::ObjectArray);
                    b.Byte(0x10).I32(6).I32(1);
                    // A primitive in this kind of record is accepted as the value of a pair, as
                    // the largest decimal is further down, but not as an array element.
                    const long at = At(b);
                    b.Byte(0x08).Byte(8).I32(7);
                    return at;
                },
                "a primitive value inside an array"},
        // One 1000-byte string referenced by 2000 list elements: 2 MB from a 11 KB file.
        Hostile{"sharedStringReferencedManyTimes",
                [](StreamBuilder& b) {
                    ListHeader(b, 2000);
                    b.Byte(0x11).I32(6).I32(2000).String(7, std::string(1000, 's'));
                    // Starts at 1 because the string itself fills the first slot. The references
                    // ask for about 2,000,000 bytes, while 12 times the 11 KB file allows roughly
                    // 130,000.
                    for (int i = 1; i < 2000; ++i)
                        b.Ref(7);
                    // No offset is given, because the element at which the budget runs out depends
                    // on how the reader counts.
                    return -1L;
                },
                kTooMuch},
        Hostile{"decimalPastItsRange",
                [](StreamBuilder& b) {
                    b.Byte(0x08).Byte(5);
                    // The error names the number's text, two bytes into the record. The number is
                    // 2^96, one more than the largest System.Decimal.
                    const long at = At(b);
                    b.Text("79228162514264337593543950336");
                    return at;
                },
                "decimal value 79228162514264337593543950336 is out of the range of "
                "System.Decimal"},
        Hostile{"decimalRoundingPastItsRange",
                [](StreamBuilder& b) {
                    b.Byte(0x08).Byte(5);
                    // The digits before the point are the largest decimal, but rounding the .5
                    // away from zero gives 2^96. The same number ending in .4 rounds back into
                    // range and is read in a later test.
                    const long at = At(b);
                    b.Text("-79228162514264337593543950335.5");
                    return at;
                },
                "decimal value -79228162514264337593543950335.5 is out of the range of "
                "System.Decimal"},
        Hostile{"decimalWithAnExponent",
                [](StreamBuilder& b) {
                    b.Byte(0x08).Byte(5);
                    // The value 100000 would fit easily; it is the exponent form that is refused.
                    const long at = At(b);
                    b.Text("1e5");
                    return at;
                },
                "decimal value '1e5' is not a number"},
        Hostile{"dateTimeTicksPastTheYear9999",
                [](StreamBuilder& b) {
                    b.Byte(0x08).Byte(13);
                    const long at = At(b);
                    // The top two bits hold the kind and the other 62 the ticks, so the message
                    // must give the ticks with the kind taken off. This count is one past the last
                    // valid tick, 3155378975999999999.
                    I64(b, (std::int64_t{1} << 62) | 3155378976000000000);  // local kind
                    return at;
                },
                "DateTime ticks 3155378976000000000 are past the end of the year 9999"},
        Hostile{"memberNamedTwice",
                [](StreamBuilder& b) {
                    // The error names the start of the class record, not the second member's name
                    // inside it.
                    const long at = At(b);
                    b.Class(5, Format::kListType,
                            {{"_items", BinaryType::StringArray},
                             {"_size", BinaryType::Primitive},
                             {"_size", BinaryType::Primitive}});
                    return at;
                },
                "type " + std::string(Format::kListType) + " has the member '_size' twice"},
        Hostile{
            "unexpectedMember",
            [](StreamBuilder& b) {
                // The comparer is an allowed type but has no members, so one extra is enough to
                // refuse it.
                const long at = At(b);
                b.Class(5, Format::kComparerType, {{"_target", BinaryType::Object}});
                return at;
            },
            "type " + std::string(Format::kComparerType) + " has an unexpected member '_target'"},
        Hostile{"allowListedNameFromAnotherLibrary",
                [](StreamBuilder& b) {
                    b.Byte(0x0C).I32(20).Text(
                        "mscorlib2, Version=4.0.0.0, Culture=neutral, PublicKeyToken=null");
                    // Taken after the library record, because the error names the class that
                    // refers to it. The library's name begins with "mscorlib", so a check that
                    // compares only the start of the name would accept it.
                    const long at = At(b);
                    b.Class(5, Format::kComparerType, {}, 20);
                    return at;
                },
                "type '" + std::string(Format::kComparerType) +
                    "' comes from library 'mscorlib2, Version=4.0.0.0, Culture=neutral, "
                    "PublicKeyToken=null', not from mscorlib"},
        Hostile{"typeOutsideTheAllowList",
                [](StreamBuilder& b) {
                    // The class has no members, so its name alone must be enough for the refusal.
                    const long at = At(b);
                    b.Class(5, "System.Windows.Data.ObjectDataProvider", {});
                    return at;
                },
                "type 'System.Windows.Data.ObjectDataProvider' is not allowed in a save file"},
        Hostile{"invalidUtf8InAString",
                [](StreamBuilder& b) {
                    // The record's kind byte and four-byte id come first, so the error names the
                    // start of the text with its length and not the bad byte itself.
                    const long at = At(b) + 5;
                    b.String(5, "Red\xffHat");
                    return at;
                },
                "invalid UTF-8 in a string"},
        Hostile{"encodedSurrogateInAString",
                [](StreamBuilder& b) {
                    // These three bytes follow the UTF-8 bit pattern but encode U+D800, a
                    // surrogate, which UTF-8 forbids. A check of lead and continuation bytes alone
                    // would miss it.
                    const long at = At(b) + 5;
                    b.String(5, "\xed\xa0\x80");
                    return at;
                },
                "invalid UTF-8 in a string"},
        Hostile{"invalidUtf8InAMemberName",
                [](StreamBuilder& b) {
                    // The scratch builder repeats the class record up to its first member name:
                    // kind, id, type name and member count. Its length gives the offset of that
                    // name, so it has to match what Class writes.
                    StreamBuilder head;
                    head.Byte(0x04).I32(5).Text(Format::kListType).I32(1);
                    const long at = At(b) + At(head);
                    b.Class(5, Format::kListType, {{"_it\xc3", BinaryType::StringArray}});
                    return at;
                },
                "invalid UTF-8 in a member name"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list of a thousand names that a thousand pairs all refer to: a 60 KB file that would
// expand to a million strings. Before the budget was counted in bytes, a floor of 2^20 values
// let such a file through whatever its size.
TEST(HostileFiles, OneListSharedByManyPairsIsRefusedByTheBudget) {
    StreamBuilder b;
    b.Header()
        .Class(1, Format::kDictionaryType,
               {{"Version", BinaryType::Primitive},
                {"Comparer", BinaryType::Object},
                {"HashSize", BinaryType::Primitive},
                {"KeyValuePairs", BinaryType::Object}})
        .I32(1)
        .Byte(0x0A)
        .I32(3)
        .PairArray(2, 1000);
    std::int32_t id = 10;
    // The first pair carries the class layout, and the later ones refer back to it by the id -3.
    // The pairs point at list 5 before it is written, so the reader has to resolve references
    // forward.
    b.Class(-3, Format::kPairType, {{"key", BinaryType::String}, {"value", BinaryType::Object}})
        .String(id++, "k0")
        .Ref(5);
    for (int i = 1; i < 1000; ++i) {
        // Ids must not repeat in a file. For i = 1 the pair is -11 and its key 12, and the counter
        // moves on to 13, which leaves the list's strings below with fresh ids as well.
        b.ClassWithId(-id, -3);
        b.String(id + 1, "k" + std::to_string(i)).Ref(5);
        id += 2;
    }
    ListHeader(b, 1000);
    b.Byte(0x11).I32(6).I32(1000);
    for (int i = 0; i < 1000; ++i)
        b.String(id++, "Item-" + std::to_string(i));
    b.End();
    const std::string error = ErrorOf(b.bytes);
    EXPECT_NE(error.find(kTooMuch), std::string::npos) << error;
}

// Big dictionaries check their keys by sorting them: the first pair in the stream whose key
// came before is the one named.
TEST(HostileFiles, ADuplicateKeyAmongManyNamesTheFirstRepeat) {
    StreamBuilder b;
    b.Header()
        .Class(1, Format::kDictionaryType,
               {{"Version", BinaryType::Primitive},
                {"Comparer", BinaryType::Object},
                {"HashSize", BinaryType::Primitive},
                {"KeyValuePairs", BinaryType::Object}})
        .I32(1)
        .Byte(0x0A)
        .I32(23)
        .PairArray(2, 20);
    std::size_t repeat = 0;
    for (int i = 0; i < 20; ++i) {
        // Noted before the pair is written, so it is the offset of the pair record and not of its
        // key.
        if (i == 12)
            repeat = b.bytes.size();
        if (i == 0) {
            b.Class(-3, Format::kPairType,
                    {{"key", BinaryType::String}, {"value", BinaryType::Object}});
        } else {
            b.ClassWithId(-3 - i, -3);
        }
        // Pair 12 repeats the key of pair 3, and pair 17 that of pair 1. In sorted order k1 comes
        // before k3, so a check that reports the first repeat it meets after sorting would name
        // pair 17 and fail here.
        const int key = i == 12 ? 3 : i == 17 ? 1 : i;
        b.String(100 + i, "k" + std::to_string(key)).Byte(0x0A);
    }
    b.End();
    EXPECT_EQ(ErrorOf(b.bytes),
              "save.sav: byte " + std::to_string(repeat) + ": duplicate dictionary key \"k3\"");
}

// The budget must take whatever the writer writes: a list of empty names is its densest output
// (six bytes of file for a node, a slot, an index entry and an empty string).
TEST(HostileFiles, TheWritersDensestOutputStaysWithinTheBudget) {
    // Each empty name takes six bytes: a kind byte, a four-byte id and a zero length. At 12 bytes
    // of memory for each byte of file that allows 72 bytes per name, so the reader's cost for one
    // has to stay below about that.
    const Value save =
        Dictionary{{{"entity", Dictionary{{{"Vintrel.Gameplay.Store.StoreUI",
                                            StringList{std::vector<std::string>(50000)}}}}}}};
    const std::vector<std::uint8_t> bytes = Write(save);
    EXPECT_EQ(ErrorOf(bytes), "(no error)");
}

TEST(HostileFiles, TheLargestDecimalAndTheLastTickStillRead) {
    // These are the accepted neighbours of the refused rows above. The decimal rounds down to the
    // largest magnitude, and the date is the last tick with a different kind in its top bits, so a
    // limit set one too low would fail here.
    for (const auto& write : std::vector<std::function<void(StreamBuilder&)>>{
             [](StreamBuilder& b) {
                 b.Byte(0x08).Byte(5).Text("-79228162514264337593543950335.4");
             },
             [](StreamBuilder& b) {
                 b.Byte(0x08).Byte(13);
                 I64(b, (std::int64_t{2} << 62) | 3155378975999999999);
             }}) {
        StreamBuilder b;
        OneValue(b, write);
        EXPECT_EQ(ErrorOf(b.bytes), "(no error)");
    }
}

// Names in a list are read in runs; any element that is not a short ASCII name ends a run and
// is read on its own, and the run goes on after it.
TEST(HostileFiles, ARunOfShortNamesEndsAtAnyOtherElementAndGoesOn) {
    const std::string longName(200, 'n');  // a two-byte length prefix
    StreamBuilder b;
    OneValue(b, [&](StreamBuilder& v) {
        // The array has ten slots but the list claims seven. The last three, a null, a string and
        // a null, still have to be read to reach the end of the stream, yet they are left out of
        // the result, and the nulls are no error there.
        ListHeader(v, 7);
        v.Byte(0x11).I32(6).I32(10).String(7, "a").String(8, "bb").String(9, "h\xc3\xa9llo");
        v.String(10, longName).Ref(7).String(11, "").String(12, "tail").Byte(0x0A);
        v.String(13, "end").Byte(0x0A);
    });
    const Value value = Read(b.bytes, "save.sav");
    const StringList* list = value.As<Dictionary>()->Find("entity")->As<StringList>();
    ASSERT_NE(list, nullptr);
    // The second "a" comes from the reference to object 7, and the empty string keeps its place.
    EXPECT_EQ(list->items,
              (std::vector<std::string>{"a", "bb", "h\xc3\xa9llo", longName, "a", "", "tail"}));
}

// A fault right after a run of names is named at its own record, as it would be anywhere else.
TEST(HostileFiles, AFaultRightAfterARunOfNamesIsNamedAtItsRecord) {
    struct Case {
        const char* name;
        // Writes the elements after "a" (id 7, at byte `first`) and "bb"; returns the offset the
        // error names (-1: the end of the file) and the problem.
        std::function<std::pair<long, std::string>(StreamBuilder&, long first)> rest;
    };
    const Case cases[] = {
        {"invalidUtf8",
         [](StreamBuilder& b, long) {
             // As in the rows above, five bytes of kind and id come before the text that the error
             // names.
             const long at = At(b) + 5;
             b.String(9, "Red\xffHat");
             return std::pair{at, std::string("invalid UTF-8 in a string")};
         }},
        {"idTaken",
         [](StreamBuilder& b, long first) {
             const long at = At(b);
             // Id 7 already belongs to "a", and the message must give the position of that first
             // use as well.
             b.String(7, "c");
             return std::pair{
                 at, "object id 7 is used twice (first at byte " + std::to_string(first) + ")"};
         }},
        {"cutShort",
         [](StreamBuilder& b, long) {
             // The string declares 100 bytes and only the letter is written here. The end record
             // that closes the stream adds one more byte, so 100 - 2 = 98 are missing.
             b.Byte(0x06).I32(9).Byte(100).Byte('x');
             return std::pair{-1L, std::string("end of data inside a string record (needs 98 more "
                                               "bytes)")};
         }},
        {"notAString",
         [](StreamBuilder& b, long) {
             // The record is valid in itself, so the error is about its place among strings and
             // names its first byte.
             const long at = At(b);
             b.Class(9, Format::kComparerType, {});
             return std::pair{at, std::string("an array of strings holds a record that is no "
                                              "string")};
         }},
    };
    for (const Case& c : cases) {
        StreamBuilder b;
        std::pair<long, std::string> expected;
        OneValue(b, [&](StreamBuilder& v) {
            ListHeader(v, 3);
            v.Byte(0x11).I32(6).I32(3);
            // The position of "a", which the row for the taken id has to quote.
            const long first = At(v);
            v.String(7, "a").String(8, "bb");
            expected = c.rest(v, first);
        });
        // The end of the file is known only now, after the closing record is written, so a row
        // that fails there returns -1 and gets its offset here.
        const long at = expected.first >= 0 ? expected.first : At(b);
        EXPECT_EQ(ErrorOf(b.bytes), "save.sav: byte " + std::to_string(at) + ": " + expected.second)
            << c.name;
    }
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

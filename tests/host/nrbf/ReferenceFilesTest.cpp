// The codec against the files the peer wrote: every readable one dumps to the recorded text and
// is written back byte for byte, and the broken ones fail with one clear line.
#include <gtest/gtest.h>

#include "host/nrbf/Dump.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "tests/host/nrbf/ReferenceData.h"

namespace Vintrel::Host::Nrbf {
namespace {

using Testing::ExpectedDump;
using Testing::Reference;

// The parameter is a file stem; Reference and ExpectedDump add their own endings to find the save
// file and its recorded dump.
class ReadableFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadableFile, DumpsToTheRecordedTextAndWritesBackIdentically) {
    const std::string stem = GetParam();
    const std::vector<std::uint8_t> bytes = Reference(stem);
    // ReadBytes returns an empty vector for a file it can't open, so this separates missing test
    // data from a reader error.
    ASSERT_FALSE(bytes.empty());
    const Value value = Read(bytes, stem + ".sav");
    EXPECT_EQ(Dump(value), ExpectedDump(stem));
    EXPECT_EQ(Write(value), bytes);
    // Sends the text through ParseDump as well, so the dump must hold everything needed to rebuild
    // a value that dumps the same.
    EXPECT_EQ(Dump(ParseDump(Dump(value), "dump")), Dump(value));
}

INSTANTIATE_TEST_SUITE_P(Peer, ReadableFile,
                         ::testing::Values("empty", "store-one", "store-many", "empty-list",
                                           "other-types", "wrong-root"),
                         [](const auto& info) {
                             // The framework allows only letters, digits and underscores in test
                             // names, so "store-one" becomes "storeone". Stems must still differ
                             // without their dashes.
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(ReadSave, AcceptsTheSaveShapedFiles) {
    const Dictionary save = ReadSave(Reference("store-one"), "save.sav");
    ASSERT_EQ(save.entries.size(), 1u);
    // As gives a null pointer when the value has another type, which the assertion after it
    // catches before the pointer is used.
    const Dictionary* entity = save.Find("a1b2c3-store")->As<Dictionary>();
    ASSERT_NE(entity, nullptr);
    const StringList* names = entity->Find("Vintrel.Gameplay.Store.StoreUI")->As<StringList>();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->items, std::vector<std::string>{"RedHat"});
}

// Returns the message, or "(no error)" when reading succeeds, so an unexpected success shows up as
// a plain text mismatch. Only NrbfError is caught; any other exception fails the test by itself.
std::string ErrorOf(const std::string& stem, bool asSave) {
    try {
        const auto bytes = Reference(stem);
        if (asSave)
            ReadSave(bytes, stem + ".sav");
        else
            Read(bytes, stem + ".sav");
    } catch (const NrbfError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(BrokenFiles, FailWithOneLineNamingFileAndByte) {
    EXPECT_EQ(ErrorOf("truncated", false),
              "truncated.sav: byte 1237: end of data inside a class record (needs 98 more bytes)");
    EXPECT_EQ(ErrorOf("garbage", false),
              "garbage.sav: byte 0: not an NRBF stream (first byte 0x0d, expected the header "
              "record 0x00)");
    // Read accepts this same file in the test above; only ReadSave insists on a dictionary at the
    // root. The stream header takes 17 bytes, one for the record type and four 4-byte integers, so
    // the root begins at byte 17.
    EXPECT_EQ(ErrorOf("wrong-root", true),
              "wrong-root.sav: byte 17: the root is a list of strings, not a string-to-object "
              "dictionary");
}

// The graphs the peer's generator built, built the same way here.
Value Entity(std::vector<Entry> entries) {
    return Dictionary{std::move(entries)};
}

// Entries are written in the order they stand in the vector, so reordering them here would change
// the bytes and break the comparison.
TEST(Writer, ReproducesThePeerForGraphsBuiltInTheSameOrder) {
    const Value storeOne = Dictionary{{
        {"a1b2c3-store", Entity({{"Vintrel.Gameplay.Store.StoreUI", StringList{{"RedHat"}}}})},
    }};
    EXPECT_EQ(Write(storeOne), Reference("store-one"));

    const Value otherTypes = Dictionary{{
        {"g1-misc", Entity({{"Vintrel.Test.IntComponent", std::int32_t{42}},
                            {"Vintrel.Test.BoolComponent", true},
                            {"Vintrel.Test.DoubleComponent", 1.5},
                            {"Vintrel.Test.StringComponent", "hello"},
                            {"Vintrel.Test.NullComponent", Null{}}})},
    }};
    EXPECT_EQ(Write(otherTypes), Reference("other-types"));
    EXPECT_EQ(Write(Dictionary{}), Reference("empty"));
    EXPECT_EQ(Write(StringList{{"RedHat", "BlueCape"}}), Reference("wrong-root"));
}

// Nest(1) gives {"k": null}. Each level opens with 6 characters, which the column expected below
// depends on.
std::string Nest(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "{\"k\": ";
    text += "null";
    for (int i = 0; i < levels; ++i)
        text += "}";
    return text;
}

TEST(ParseDump, WhatTheReaderTakesAndNoDeeper) {
    // 64 levels of dictionaries survive a round through the writer and the reader
    const Value deepest = ParseDump(Nest(64), "deep.txt");
    // The graph holds no NaN, so the values can be compared directly.
    EXPECT_EQ(Read(Write(deepest), "deep.sav"), deepest);
    // EXPECT_THROW checks only the type, so the message is compared inside and the exception
    // thrown on. The 65th brace follows 64 levels of 6 characters, hence column 64 * 6 + 1 = 385.
    EXPECT_THROW(
        {
            try {
                ParseDump(Nest(65), "deeper.txt");
            } catch (const DumpError& e) {
                EXPECT_STREQ(e.what(),
                             "deeper.txt: line 1, column 385: dictionaries nest deeper than 64 "
                             "levels");
                throw;
            }
        },
        DumpError);
}

TEST(ParseDump, RefusesWhatIsNoDumpWithLineAndColumn) {
    // Gives the message of the refusal, or "(no error)" if the text is accepted, so each case
    // below is a single comparison.
    const auto error = [](std::string_view text) -> std::string {
        try {
            ParseDump(text, "in.txt");
        } catch (const DumpError& e) {
            return e.what();
        }
        return "(no error)";
    };
    // Columns count from 1 and start again on each line: two spaces, "a", a colon and a space put
    // 42 at column 8.
    EXPECT_EQ(error("{\n  \"a\": 42\n}"),
              "in.txt: line 2, column 8: a bare number or boolean; boxed values are written as "
              "{\"$type\": ..., \"value\": ...}");
    EXPECT_EQ(error("{\"$type\": \"System.Byte\", \"value\": 256}"),
              "in.txt: line 1, column 35: value '256' is not a System.Byte");
    // With no value to point at, the error gives the position of the object's opening brace.
    EXPECT_EQ(error("{\"$type\": \"System.DateTime\"}"),
              "in.txt: line 1, column 1: System.DateTime has no value in the dump; write it with "
              "\"value\": TICKS");
    EXPECT_EQ(error("[\"a\", null]"), "in.txt: line 1, column 7: a list element must be a string");
    EXPECT_EQ(error("{} x"), "in.txt: line 1, column 4: unexpected text after the value");
    // values a save file cannot carry are refused rather than written unreadable or changed
    EXPECT_EQ(error("{\"$type\": \"System.Decimal\", \"value\": 79228162514264337593543950336}"),
              "in.txt: line 1, column 38: value 79228162514264337593543950336 is out of the "
              "range of System.Decimal");
    // One tick past the last valid one, 3155378975999999999. The Decimal above is likewise one
    // past its largest value, 2^96 - 1.
    EXPECT_EQ(error("{\"$type\": \"System.DateTime\", \"value\": 3155378976000000000}"),
              "in.txt: line 1, column 39: DateTime ticks 3155378976000000000 are past the end of "
              "the year 9999");
    // The column is that of the string's opening quote, not of the escape inside it. The cases
    // cover a high surrogate in a value, and a low one in a key and in a Char.
    EXPECT_EQ(error("{\"k\": \"a\\ud800b\"}"),
              "in.txt: line 1, column 7: a lone UTF-16 surrogate in a string");
    EXPECT_EQ(error("{\"\\udc00\": \"x\"}"),
              "in.txt: line 1, column 2: a lone UTF-16 surrogate in a string");
    EXPECT_EQ(error("{\"$type\": \"System.Char\", \"value\": \"\\udfff\"}"),
              "in.txt: line 1, column 35: a lone UTF-16 surrogate in a string");
    // The byte 0xff can't occur anywhere in UTF-8.
    EXPECT_EQ(error("[\"Red\xffHat\"]"), "in.txt: line 1, column 2: invalid UTF-8 in a string");
    // a surrogate pair is one character, and is kept
    EXPECT_EQ(ParseDump("[\"\\ud83c\\udf66\"]", "in.txt"), Value(StringList{{"\xf0\x9f\x8d\xa6"}}));
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

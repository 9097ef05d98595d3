/*
 * Tests that SetJsonValue changes one value in a JSON text and keeps the other bytes as they were.
 * The table pairs a text and a JSON pointer with the exact result, and the second test lists
 * inputs that must throw std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/scenefile/JsonEdit.h"

namespace {

using Vintrel::Host::Json;
using Vintrel::Host::SetJsonValue;

struct EditCase {
    const char* what;
    const char* text;
    const char* pointer;
    // Holds numbers as well as strings, so that a case can replace 1 with 7.
    Json value;
    const char* expected;  // byte for byte
};

TEST(JsonEdit, ChangesOneValueAndLeavesTheRestOfTheTextAlone) {
    const EditCase cases[] = {
        {"a string in place, layout kept", "{\n  \"name\": \"A\",  \"n\": [1, 2]\n}\n", "/name",
         "B (2)", "{\n  \"name\": \"B (2)\",  \"n\": [1, 2]\n}\n"},
        {"a value inside a list", R"({"c": [{"f": {"v": 1}}, {"f": {"v": 2}}]})", "/c/1/f/v", 7,
         R"({"c": [{"f": {"v": 1}}, {"f": {"v": 7}}]})"},
        {"escaped quotes before the value", R"({"a": "say \"hi\"", "b": "x"})", "/b", "y",
         R"({"a": "say \"hi\"", "b": "y"})"},
        {"a key with a slash", R"({"o": {"A/B": {"t": "x1"}}})", "/o/A~1B/t", "x2",
         R"({"o": {"A/B": {"t": "x2"}}})"},
        {"a missing key goes after the last one", "{\"a\": 1\n}", "/b", "z",
         "{\"a\": 1, \"b\": \"z\"\n}"},
        {"into an empty object", R"({"f": {}})", "/f/text", "x3", R"({"f": {"text": "x3"}})"},
        {"missing objects are built", R"({"template": "t.json"})", "/overrides/Label/T/text", "x4",
         R"({"template": "t.json", "overrides": {"Label":{"T":{"text":"x4"}}}})"},
    };
    // Results are compared as text, so spacing counts: a key added to an object is written as "b":
    // "z" with a space, while objects built on the way come out compact, as {"T":{"text":"x4"}}.
    // In a pointer "~1" stands for a slash inside a key, so "/o/A~1B/t" goes through the key
    // "A/B".
    for (const auto& c : cases) {
        EXPECT_EQ(SetJsonValue(c.text, Json::json_pointer(c.pointer), c.value), c.expected)
            << c.what;
    }
}

TEST(JsonEdit, RefusesWhatItCannotEdit) {
    // Not JSON, a path through a string, a list index that is not there.
    EXPECT_THROW(SetJsonValue("{\"a\": ", Json::json_pointer("/a"), 1), std::invalid_argument);
    EXPECT_THROW(SetJsonValue(R"({"a": "s"})", Json::json_pointer("/a/b"), 1),
                 std::invalid_argument);
    EXPECT_THROW(SetJsonValue(R"({"a": [1]})", Json::json_pointer("/a/3"), 1),
                 std::invalid_argument);
}

}  // namespace

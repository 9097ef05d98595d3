#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/scenefile/Json.h"

using namespace Vintrel::Host;

namespace {

// What the whole document says: the top-level object's "name" when it is a string.
std::optional<std::string> FromDocument(const std::string& text) {
    std::string error;
    const std::optional<Json> doc = ParseJson(text, error);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const auto name = doc->find("name");
    if (name == doc->end() || !name->is_string())
        return std::nullopt;
    return name->get<std::string>();
}

}  // namespace

TEST(TopLevelString, AgreesWithTheParsedDocumentWhereverTheTextGoesWrong) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::vector<std::string> texts = {
        R"({"name": "Level 1", "objects": []})",
        R"({"objects": [{"name": "Runner"}], "name": "Late"})",
        R"({"name": "First", "name": "Second"})",     // the last one counts
        R"({"name": "First", "name": 3})",            // and a last one that is no string
        R"({"name": {"name": "inner"}})",             // an object is no name
        R"({"name": ["x"], "objects": []})",          // nor is a list
        R"({"objects": {"name": "nested"}})",         // not the top level's
        R"([{"name": "in a list"}])",                 // not an object at all
        R"("name")",                                  // a lone string
        R"({"name": "Broken later", "objects": [)",   // the file does not parse
        R"({"name": "Trailing"} x)",                  // text after the document
        R"({"name": "Too big", "n": 1e400})",         // a number out of range
        "{\"name\": \"bad \xff byte\"}",              // not UTF-8
        R"({"name": "", "objects": []})",             // empty, but a string
        R"({"name": "caf\u00e9 \"q\""})",             // escapes
        "{\"name\": \"Deep\", \"x\": " + deep + "}",  // nested past the limit
        "",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(TopLevelString(text, "name"), FromDocument(text)) << text;
    EXPECT_EQ(TopLevelString(R"({"name": "First", "name": "Second"})", "name"), "Second");
    EXPECT_EQ(TopLevelString(R"({"name": "Level 1", "objects": []})", "name"), "Level 1");
}

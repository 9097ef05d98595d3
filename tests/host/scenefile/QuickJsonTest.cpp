/*
 * Holds the quick JSON reader to the answers of the full library parser. AgreesWithTheLibrary is
 * the centre: it runs both quick functions on a text, requires them to accept or refuse together,
 * and compares an accepted text with the library's document. Refusing is allowed there, so a test
 * that needs a definite outcome looks at the returned flag as well. The texts are well-formed
 * samples, malformed samples, randomly damaged content files and random numbers, and the random
 * ones use fixed seeds so that a failure comes back on the next run.
 */
#include "host/scenefile/QuickJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/platform/Files.h"

using namespace Vintrel::Host;

namespace {

// Counts nested containers: a plain value is 0, [] is 1 and [[1]] is 2, since each array or object
// adds one to its deepest item.
std::size_t Depth(const Json& value) {
    std::size_t deepest = 0;
    if (value.is_structured()) {
        for (const Json& item : value)
            deepest = std::max(deepest, Depth(item));
        return deepest + 1;
    }
    return 0;
}

// The library's own reading, with the depth limit every reader of content files keeps.
std::optional<Json> LibraryParse(const std::string& text) {
    // The library throws for malformed text and for numbers out of range such as 1e400. Both
    // become an empty result, the same as for a document nested too deeply, so callers have one
    // form of refusal to compare with.
    try {
        Json doc = Json::parse(text);
        if (Depth(doc) > kMaxJsonDepth)
            return std::nullopt;
        return doc;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Equal as documents and in every value's type: the library calls 1u, 1 and 1.0 equal, and
// 0.0 and -0.0, but the checker tells them apart.
bool SameTree(const Json& a, const Json& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size())
                return false;
            // Walks both objects in step, which compares the order of the keys as well as their
            // values. The size check above keeps ib from running past its end when ia has items
            // left.
            auto ia = a.items().begin();
            auto ib = b.items().begin();
            for (; ia != a.items().end(); ++ia, ++ib) {
                if (ia.key() != ib.key() || !SameTree(ia.value(), ib.value()))
                    return false;
            }
            return true;
        }
        case Json::value_t::array: {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!SameTree(a[i], b[i]))
                    return false;
            }
            return true;
        }
        case Json::value_t::number_float:
            // Comparing the bits tells 0.0 from -0.0, which == would not.
            return std::bit_cast<std::uint64_t>(a.get<double>()) ==
                   std::bit_cast<std::uint64_t>(b.get<double>());
        default:
            return a == b;
    }
}

// The answer QuickTopLevelString has to match: empty when the document is no object, has no
// "name", or has one that is not a string.
std::optional<std::string> NameOf(const std::optional<Json>& doc) {
    if (!doc || !doc->is_object())
        return std::nullopt;
    const auto it = doc->find("name");
    if (it == doc->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Whatever the quick reader answers must be the library's answer; it may only give up.
// Returns whether it answered.
bool AgreesWithTheLibrary(const std::string& text) {
    const std::optional<Json> quick = QuickParseJson(text);
    std::optional<std::string> name;
    // The returned flag says whether the text was read, not whether a name was found: {"name": 7,
    // "name": "Late"} gives "Late", while the text 3 is read and leaves name empty.
    const bool quickName = QuickTopLevelString(text, "name", name);
    EXPECT_EQ(quickName, quick.has_value()) << "the two quick readers take the same texts";
    if (!quick)
        return false;
    const std::optional<Json> library = LibraryParse(text);
    EXPECT_TRUE(library.has_value()) << "taken by the quick reader only";
    // The failure is already recorded above; leaving here only avoids dereferencing an empty
    // library result. The quick reader did answer, so the result is still true.
    if (!library)
        return true;
    EXPECT_TRUE(SameTree(*quick, *library)) << quick->dump() << "\nvs\n" << library->dump();
    EXPECT_EQ(name, NameOf(library));
    return true;
}

}  // namespace

TEST(QuickJson, ReadsWellFormedTextAsTheLibraryDoes) {
    // 256 levels must still be read; the next test uses 257, which must be refused.
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    const std::vector<std::string> texts = {
        R"({"name": "Level 1", "objects": [{"name": "Runner", "position": [0, 0.5, -3]}]})",
        R"({"a": 1, "b": 2, "a": 3})",  // a repeated key: first place, last value
        R"({"name": "First", "name": {"x": 1}, "n": true, "m": false, "o": null})",
        // Objects and arrays inside each other, repeated keys at several depths, and one left
        // and entered again at the same depth.
        R"({"k": [{"k": 1, "k": [2, {"k": 3, "j": [4, [5, 6]]}], "j": {}}, [7, [8]], {"k": 9}],
            "long key past the short form": {"long key past the short form": [10, 11, 12]},
            "k": {"a": [1, 2, 3], "b": [4, 5, 6]}, "z": [[[]], [{}], {"y": [null]}]})",
        R"({"name": 7, "name": "Late"})",
        R"([0, -0, 1, -1, 0.0, -0.0, 1.5e3, 2E-2, 1e+2, 18446744073709551615,
            18446744073709551616, -9223372036854775808, -9223372036854775809,
            123456789012345678901234567890, 2.2250738585072014e-308, 1.7976931348623157e308,
            0.1])",
        R"("caf\u00e9 \ud83c\udf66 \"q\" \\ \/ \b\f\n\r\t \u0000 end")",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xa6 \xed\x9f\xbf \xf4\x8f\xbf\xbf\"",
        " \t\r\n{ } ",
        "[[], {}, [[]], \"\"]",
        "3",
        "null",
        deepest,
        R"({"name": ""})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(AgreesWithTheLibrary(text)) << "a well-formed text is read, not left";
    }
}

TEST(QuickJson, LeavesEveryMistakeAndDoubtToTheLibrary) {
    const std::string tooDeep = std::string(257, '[') + std::string(257, ']');
    const std::vector<std::string> texts = {
        "",
        "   ",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({a: 1})",
        R"([1 2])",
        R"([1,])",
        R"({"a": 1} x)",
        R"({"a": 1}})",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "+1",
        "0x10",
        "1e400",
        "-1e400",
        "1e-400",    // the library takes these; the quick reader may leave them
        "4.9e-324",  // (a subnormal)
        "tru",
        "nul",
        "True",
        "\"unterminated",
        "\"tab\tinside\"",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud83c alone\"",
        "\"\\udf66 alone\"",
        "\"\\ud83c\\u0041\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",          // overlong
        "\"\xe0\x80\xaf\"",      // overlong
        "\"\xed\xa0\x80\"",      // a surrogate in UTF-8
        "\"\xf4\x90\x80\x80\"",  // past U+10FFFF
        "\"\xc3\"",              // cut short
        "\xef\xbb\xbf{\"name\": \"after a byte order mark\"}",
        "\xef\xbb{}",
        std::string("{\"a\": 1}\0", 9),
        "// comment\n{}",
        tooDeep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const bool answered = AgreesWithTheLibrary(text);
        // A text the library takes, such as 1e-400, may be answered or left, and
        // AgreesWithTheLibrary has already compared any answer. Only for a text the library
        // refuses is an answer wrong.
        if (!LibraryParse(text)) {
            EXPECT_FALSE(answered);
        }
    }
}

// Content files broken at random places: every answer the quick reader gives is the library's.
TEST(QuickJson, AgreesWithTheLibraryOnDamagedContentFiles) {
    std::vector<std::string> files;
    for (const char* name : {"scenes/level1.json", "templates/cone.json", "templates/runner.json",
                             "scenes/main-menu.json"}) {
        files.push_back(ReadFile(std::string(VINTREL_SOURCE_DIR) + "/content/" + name));
        // Each file must be readable before it is damaged, or the rounds below would mostly
        // compare refusals.
        ASSERT_TRUE(AgreesWithTheLibrary(files.back())) << name << " is read quickly";
    }
    // Mixes punctuation, number characters, a few letters and bytes from 0x7f up, so that edits
    // strike the syntax, numbers and text encoding.
    const std::string alphabet =
        "{}[]\",:\\ \n0123456789.eE+-tfnu/\x01\x7f\x80\xbf\xc3\xed\xf4\xff";
    std::mt19937 random(17);
    int answered = 0, cases = 0;
    for (int round = 0; round < 1500; ++round) {
        // Takes the files in turn: with four files, round 5 damages the second one. The copy keeps
        // the original whole for later rounds.
        std::string text = files[static_cast<std::size_t>(round) % files.size()];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // Drawn anew for each edit because inserting and erasing change the length. The text
            // must not be empty here, so the files have to be longer than the two characters that
            // earlier edits can erase.
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                default:
                    text.erase(at, 1);
            }
        }
        SCOPED_TRACE(text);
        ++cases;
        answered += AgreesWithTheLibrary(text) ? 1 : 0;
        // Stops at the first failure, so the log shows one damaged text and not hundreds.
        if (::testing::Test::HasFailure())
            break;
    }
    // Some edits leave the file well formed (a digit for a digit, a space for a space).
    EXPECT_GT(answered, 0);
    // Together the two bounds show that the edits produced both kinds of text, some still answered
    // and some left.
    EXPECT_LT(answered, cases);
}

TEST(QuickJson, NumbersKeepTheLibrarysTypeAndEveryBit) {
    std::mt19937 random(5);
    // Makes n random digits. With leading set the first is 1 to 9, because JSON allows no number
    // such as 012; digits after the point may start with 0.
    const auto digits = [&](int n, bool leading) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(
                static_cast<char>('0' + (i == 0 && leading ? 1 + random() % 9 : random() % 10)));
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        // About one number in eight has the whole part 0. The others have 1 to 24 digits, which
        // goes past the 20 digits of the largest 64-bit integer and so reaches the change from
        // integer to floating point.
        text += random() % 8 == 0 ? "0" : digits(1 + static_cast<int>(random() % 24), true);
        if (random() % 2)
            text += "." + digits(1 + static_cast<int>(random() % 20), false);
        if (random() % 2) {
            text += random() % 2 ? "e" : "E";
            text += random() % 3 == 0 ? "-" : (random() % 2 ? "+" : "");
            // Exponents run from 0 to 329, beyond the range of a double in both directions.
            text += std::to_string(random() % 330);
        }
        SCOPED_TRACE(text);
        // The returned flag is not used, since the quick reader may leave a number that is too
        // large or too small; what it does answer is compared by type and bits.
        AgreesWithTheLibrary("[" + text + "]");
        if (::testing::Test::HasFailure())
            break;
    }
}

// The UTF-8 decoder and encoder that display text and the save-file codec share.

#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Vintrel::Text {
namespace {

std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();)
        out += DecodeUtf8(text, pos);
    return out;
}

// Each ill-formed sequence is read as its maximal subpart: one U+FFFD for the longest start of
// a well-formed sequence, else one per byte.
TEST(Utf8Test, DecodesCharactersAndReplacesEachIllFormedSubpart) {
    struct Case {
        std::string_view text;
        std::u32string expected;
    } cases[] = {
        {"$1", U"$1"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\xA6", U"\u00E9\u20AC\U0001F366"},
        {"\xEF\xBF\xBD", U"\uFFFD"},                        // U+FFFD itself
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},                // the last code point
        {"\x80x", U"\uFFFDx"},                              // stray continuation byte
        {"\xC3", U"\uFFFD"},                                // cut off at the end
        {"\xE2\x82x", U"\uFFFDx"},                          // cut off mid-sequence: resume at 'x'
        {"\xF0\x9F\x8D", U"\uFFFD"},                        // three of four bytes
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong, three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", std::u32string(5, U'\uFFFD')},  // five-byte form
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.expected) << testing::PrintToString(std::string(c.text));
}

TEST(Utf8Test, ValidityTellsAReplacementCharacterFromABrokenSequence) {
    std::size_t pos = 0;
    EXPECT_TRUE(NextUtf8("\xEF\xBF\xBD", pos).valid);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_FALSE(NextUtf8("\xED\xA0\x80", pos).valid);
    EXPECT_EQ(pos, 1u);

    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain ASCII, longer than one word \xC3\xA9"));
    // Past the eight-byte ASCII scan, and in its last partial word.
    EXPECT_FALSE(IsValidUtf8("sixteen bytes ok\xC0\xAF"));
    EXPECT_FALSE(IsValidUtf8("abcdefghij\xC3"));
    EXPECT_FALSE(IsValidUtf8("\x80"));
}

TEST(Utf8Test, EncodesEveryLengthAndReplacesWhatIsNotACharacter) {
    for (const char32_t cp :
         {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        AppendUtf8(text, cp);
        std::size_t pos = 0;
        const Utf8Char back = NextUtf8(text, pos);
        EXPECT_TRUE(back.valid) << static_cast<std::uint32_t>(cp);
        EXPECT_EQ(back.codePoint, cp);
        EXPECT_EQ(pos, text.size());
    }
    for (const char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string text;
        AppendUtf8(text, bad);
        EXPECT_EQ(text, "\xEF\xBF\xBD") << static_cast<std::uint32_t>(bad);
    }
}

}  // namespace
}  // namespace Vintrel::Text

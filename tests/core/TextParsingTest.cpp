#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/TextParsing.h"

using Vintrel::Text::ParseFloatingPoint;

// The browser build parses decimals with strtod; it must take and refuse the same words as
// from_chars does in the native build, with the same values.
TEST(TextParsing, TheBrowsersDecimalReaderAgreesWithFromChars) {
    for (const char* word :
         {"0",   "-0",           "1.5",  "-2.25",  "540", "1e3",   "1E-3", "12.", ".5",
          "-.5", "3.4028235e38", "inf",  "-inf",   "nan", "",      "-",    "+1",  " 1",
          "1 ",  "1x",           "0x10", "-0x1p3", "1e",  "1e400", "--1",  "1,5"}) {
        const std::string_view w(word);
        double expected = 0, got = 0;
        const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), expected);
        const bool native = ec == std::errc() && ptr == w.data() + w.size();
        EXPECT_EQ(ParseFloatingPoint(w, got), native) << "'" << word << "'";
        if (native && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << "'" << word << "'";
        }
    }
    float f = 0;
    EXPECT_TRUE(ParseFloatingPoint(std::string_view("0.1"), f));
    EXPECT_EQ(f, 0.1f);
    EXPECT_FALSE(ParseFloatingPoint(std::string_view("1e39"), f));  // beyond float
}

// The browser build writes floats without to_chars; its text must be to_chars' own, since
// labels and object names made from numbers are compared across builds.
TEST(TextParsing, TheBrowsersFloatWriterAgreesWithToChars) {
    std::vector<float> values = {
        0.0f,   -0.0f,        1.0f,      2.0f,       1.5f,          -2.25f,
        10.0f,  100.0f,       0.1f,      0.3f,       1e-5f,         1e-4f,
        1e5f,   1e7f,         1e10f,     1e20f,      3.4028235e38f, 1.17549435e-38f,
        1e-45f, 123456789.0f, 0.000123f, 1234567.0f, -7.5e-3f};
    // And a spread of bit patterns over every exponent.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x000c0ffeu)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v : values) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        EXPECT_EQ(Vintrel::Text::FormatFloatingPoint(v), std::string(buffer, result.ptr))
            << std::bit_cast<std::uint32_t>(v);
    }
    EXPECT_EQ(Vintrel::Text::FormatFloatingPoint(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(Vintrel::Text::FormatFloatingPoint(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(Vintrel::Text::FormatFloatingPoint(std::nanf("")), "nan");
}

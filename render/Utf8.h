#pragma once
// Decoding UTF-8 text one code point at a time; malformed bytes become U+FFFD.

#include <cstddef>
#include <string_view>

namespace Vintrel::Render {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at text[pos] and moves pos past it. pos < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace Vintrel::Render

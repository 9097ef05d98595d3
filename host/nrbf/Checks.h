#pragma once
// Ranges of the primitive values that the peer's reader checks, shared by the stream reader and
// the dump parser so that nothing the dump parser takes is written as a stream the peer refuses.

#include <cstdint>
#include <string_view>

namespace Vintrel::Host::Nrbf::Checks {

// The largest System.Decimal, 2^96 - 1.
inline constexpr std::string_view kMaxDecimal = "79228162514264337593543950335";

enum class DecimalText : std::uint8_t { Valid, NotANumber, OutOfRange };

// A System.Decimal as the stream carries it: an optional '-', digits, optionally '.' and more
// digits (no exponent, since the dump prints it as a JSON number), at most 40 characters, and
// within the type's range once rounded to an integer the way the peer parses it.
inline DecimalText CheckDecimal(std::string_view s) {
    if (s.size() > 40)
        return DecimalText::NotANumber;
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    const std::size_t intEnd = i;
    if (intEnd == intStart)
        return DecimalText::NotANumber;
    std::string_view fraction;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == fracStart)
            return DecimalText::NotANumber;
        fraction = s.substr(fracStart, i - fracStart);
    }
    if (i != s.size())
        return DecimalText::NotANumber;
    std::string_view digits = s.substr(intStart, intEnd - intStart);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    const int order = digits.size() != kMaxDecimal.size()
                          ? (digits.size() < kMaxDecimal.size() ? -1 : 1)
                          : digits.compare(kMaxDecimal);
    // At the very top a fraction of one half or more rounds past the largest value.
    const bool inRange = order < 0 || (order == 0 && (fraction.empty() || fraction.front() < '5'));
    return inRange ? DecimalText::Valid : DecimalText::OutOfRange;
}

// System.DateTime keeps its kind in the top two bits and its ticks below them; ticks past the
// last moment of the year 9999 are refused.
inline constexpr std::int64_t kMaxDateTimeTicks = 3155378975999999999;
inline constexpr std::int64_t DateTimeTicks(std::int64_t raw) {
    return raw & 0x3FFFFFFFFFFFFFFF;
}
inline constexpr bool IsDateTimeInRange(std::int64_t raw) {
    return DateTimeTicks(raw) <= kMaxDateTimeTicks;
}

}  // namespace Vintrel::Host::Nrbf::Checks

/*
 * Turns the page's query string into options, starting from the defaults and overwriting them pair
 * by pair. The first bad pair ends the parse with a message and no options, so a caller never gets
 * a half-read set. When a key is repeated, the last one counts.
 */
#include "web/PageOptions.h"

#include "core/TextParsing.h"

namespace Vintrel::Web {

namespace {

// The refusal message for steps spells this limit out, so the two must change together.
constexpr std::uint64_t kMostSteps = 16;

// Form decoding: '+' is a space, %XX a byte.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie within the text: "%20" gives 2 * 16 + 0 = 32, a space, while a
            // trailing "%2" leaves both at -1 and is refused.
            const int hi = i + 2 < text.size() ? Text::HexDigit(text[i + 1]) : -1;
            const int lo = hi >= 0 ? Text::HexDigit(text[i + 2]) : -1;
            if (lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<PageOptions> ParsePageQuery(std::string_view query, std::string& error) {
    if (query.starts_with('?'))
        query.remove_prefix(1);
    PageOptions options;
    // Split before decoding, so that an escaped "%26" stays part of a value instead of starting a
    // new pair.
    for (const std::string_view pair : Text::Split(query, '&')) {
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        // Without '=' the position is npos and substr takes the whole pair: "autopilot" is a key
        // with an empty value.
        const std::optional<std::string> key = Decode(pair.substr(0, equals));
        const std::optional<std::string> value =
            equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1));
        // Tested before the key is looked at, so a broken escape is refused even under a key the
        // game does not know.
        if (!key || !value) {
            error = "the address has a broken %-escape in '" + std::string(pair) + "'";
            return std::nullopt;
        }
        if (*key == "scene") {
            if (value->empty()) {
                error = "?scene= needs a build index, a scene name or a scene file";
                return std::nullopt;
            }
            options.scene = *value;
        } else if (*key == "autopilot") {
            if (!value->empty() && *value != "1" && *value != "true") {
                error = "?autopilot takes no value (or 1), not '" + *value + "'";
                return std::nullopt;
            }
            options.autopilot = true;
        } else if (*key == "steps") {
            std::uint64_t steps = 0;
            // Bounded while still 64 bits wide, so a huge number is refused instead of being cut
            // down by the cast.
            if (!Text::ParseNumber(*value, steps) || steps < 1 || steps > kMostSteps) {
                error = "?steps= needs a whole number from 1 to 16, not '" + *value + "'";
                return std::nullopt;
            }
            options.steps = static_cast<int>(steps);
        } else if (*key == "seed") {
            if (!Text::ParseNumber(*value, options.seed)) {
                error = "?seed= needs a whole number, not '" + *value + "'";
                return std::nullopt;
            }
        }
    }
    return options;
}

}  // namespace Vintrel::Web

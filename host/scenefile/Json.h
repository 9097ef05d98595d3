#pragma once
// JSON reading shared by the scene, template and asset files: parsing with a message that
// names the line and column, and short renderings of values for error messages.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Color.h"

namespace Vintrel::Host {

// Keys keep the order of the file, so that messages come in the order a designer reads.
using Json = nlohmann::ordered_json;

// Deeper nesting than this is refused: no reader or checker ever walks a deeper document.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The parsed document, or nullopt with `error` set to "malformed JSON at line L, column C: ...".
// Every mistake the parser finds comes back this way (bad syntax, a number out of range such
// as 1e400, nesting deeper than kMaxJsonDepth); it throws nothing.
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// The string under `key` in the top-level object of the text (its last one, as the parsed
// document keeps), read without building the document; nullopt when ParseJson would refuse the
// text, the text is not an object, or the value there is not a string.
std::optional<std::string> TopLevelString(std::string_view text, std::string_view key);

// A colour as every content file writes one: [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb" /
// "#rrggbbaa"; nullopt for anything else.
std::optional<Color> ColorFromJson(const Json& value);
inline constexpr const char* kColorForms = "[r, g, b], [r, g, b, a] or \"#rrggbb[aa]\"";

// The value as it stands in the file, shortened: "fast" (with quotes), 12, [1,2], {...}.
std::string Quote(const Json& value);

// What a content document is by its top-level keys: "a scene" ("objects"), "a template"
// ("template"), "a data asset of type \"Type.Name\"" ("type"), else "a JSON file".
std::string ContentKindOf(const Json& document);

// "a number", "a string", "a list", ... for "expected X, got Y" messages.
std::string_view KindName(const Json& value);

}  // namespace Vintrel::Host

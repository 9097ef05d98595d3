#pragma once
// A quick reader for well-formed JSON, tried before the library's reader (ParseJson,
// TopLevelString). It accepts only text the library accepts, and then gives the same answer:
// the same document (value types, key order, the last value of a repeated key) or the same
// top-level string. At anything else (a mistake, a byte order mark, nesting past
// kMaxJsonDepth, a number it does not convert itself) it gives up, and the library's reader
// finds and words the problem.

#include <optional>
#include <string>
#include <string_view>

#include "host/scenefile/Json.h"

namespace Vintrel::Host {

// The document, or nullopt when the quick reader gave up.
std::optional<Json> QuickParseJson(std::string_view text);

// Whether the text is a document the quick reader takes; when it is, `found` is what
// TopLevelString answers (the string under `key` in the top-level object, its last one).
bool QuickTopLevelString(std::string_view text, std::string_view key,
                         std::optional<std::string>& found);

}  // namespace Vintrel::Host

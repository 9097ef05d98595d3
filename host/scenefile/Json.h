#pragma once
// JSON reading shared by the scene, template and asset files: parsing with a message that
// names the line and column, and short renderings of values for error messages.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Vintrel::Host {

// Keys keep the order of the file, so that messages come in the order a designer reads.
using Json = nlohmann::ordered_json;

// The parsed document, or nullopt with `error` set to "malformed JSON at line L, column C: ...".
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// The value as it stands in the file, shortened: "fast" (with quotes), 12, [1,2], {...}.
std::string Quote(const Json& value);

// "a number", "a string", "a list", ... for "expected X, got Y" messages.
std::string_view KindName(const Json& value);

}  // namespace Vintrel::Host

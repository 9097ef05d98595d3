#pragma once
// Changing one value of a JSON file in its text, so that a tool that corrects a level file
// (`vintrel levels check --fix`) leaves the rest of the file as the designer wrote it: its
// layout, its key order and its other values stay byte for byte.

#include <string>
#include <string_view>

#include "host/scenefile/Json.h"

namespace Vintrel::Host {

// `text` with the value at `at` replaced by `value` (written compactly). Objects missing on
// the way are added, as the last key of the nearest object that exists. Throws
// std::invalid_argument when `text` is not JSON or `at` runs through a value that is not an
// object (a list index that does not exist, a string).
std::string SetJsonValue(std::string_view text, const Json::json_pointer& at, const Json& value);

}  // namespace Vintrel::Host

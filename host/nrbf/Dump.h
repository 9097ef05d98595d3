#pragma once
// The canonical dump: a JSON text of a value that two implementations can compare byte for
// byte (sorted keys, two-space indent, ASCII only), and the parser that reads it back.

#include <string>
#include <string_view>

#include "host/nrbf/NrbfError.h"
#include "host/nrbf/Value.h"

namespace Vintrel::Host::Nrbf {

// The dump text, ending in one '\n'.
std::string Dump(const Value& value);

// Reads a dump back. Keys come out in the dump's order. DateTime and TimeSpan, which the dump
// prints without a value, need a "value" of raw ticks here. Throws DumpError naming the file,
// line and column.
Value ParseDump(std::string_view text, std::string_view file);

}  // namespace Vintrel::Host::Nrbf

#pragma once
// The save-file reader. It is safe on any input: it creates nothing from a type name outside
// a fixed allow-list (the string-to-object dictionary, its comparer, pair and pair array, the
// list of strings, strings and primitives) and only from mscorlib, checks every length against
// the bytes that remain and every value against its type's range while parsing, sizes nothing
// from a count the file declares, holds the memory it takes to a fixed multiple of the file's
// size, nests without recursion, and rejects dangling references, duplicate ids or member
// names, ill-formed UTF-8, records that nothing reaches and bytes after the end. Errors throw
// NrbfError naming file and byte.

#include <cstdint>
#include <span>
#include <string_view>

#include "host/nrbf/NrbfError.h"
#include "host/nrbf/Value.h"

namespace Vintrel::Host::Nrbf {

// Reads a stream whose root may be any value of the model.
Value Read(std::span<const std::uint8_t> bytes, std::string_view file);

// Reads a save file: the root must be a string-to-object dictionary whose values are again
// such dictionaries (entity id -> component type name -> snapshot).
Dictionary ReadSave(std::span<const std::uint8_t> bytes, std::string_view file);

}  // namespace Vintrel::Host::Nrbf

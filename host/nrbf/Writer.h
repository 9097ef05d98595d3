#pragma once
// The save-file writer. It lays out a value exactly as the peer's serialiser does, so that a
// graph built in the same insertion order gives the same bytes: breadth-first object order,
// one id counter that every object lookup advances unless it finds the object looked up just
// before, negative ids on the pair structs, one shared comparer and one shared empty array, a
// reused layout only for objects shaped like the first of their class, the peer's bucket counts
// and list capacities, and null padding.

#include <cstdint>
#include <vector>

#include "host/nrbf/Value.h"

namespace Vintrel::Host::Nrbf {

// Component type names (the keys of the dictionaries inside the root dictionary) come from one
// interned string per type in the peer, so equal ones are written once and referred to after.
// The root must be a Dictionary or a StringList (std::invalid_argument otherwise).
std::vector<std::uint8_t> Write(const Value& root);

// Bucket count the peer's dictionary has after `count` additions from empty.
std::int32_t HashSizeFor(std::size_t count);

// Backing-array length of a list after `count` additions from empty.
std::int32_t ListCapacityFor(std::size_t count);

}  // namespace Vintrel::Host::Nrbf

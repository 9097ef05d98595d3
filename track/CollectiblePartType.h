#pragma once
// The parts a cone can be given, one machine kind each.

#include <cstdint>

enum class CollectiblePartType : std::int32_t {
    IceCream = 0,
    Custard = 1,
    Toppings = 2,
    Cherry = 3,
    Spoon = 4,
};

// The value's name as scene files write it ("IceCream"); "" for a value outside the list.
const char* CollectiblePartTypeName(CollectiblePartType type);

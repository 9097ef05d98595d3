#pragma once
// The number of C++ heap allocations this test program has made so far: every form of
// operator new is replaced to count, so that a test can check that a steady frame makes none.

#include <cstddef>

std::size_t AllocationCount();

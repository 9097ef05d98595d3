#pragma once
// Floating-point text as the peer's "R" format with the invariant culture writes it: the
// shortest of 15 (7 for float) or 17 (9) significant digits that reads back to the same value.

#include <string>

namespace Vintrel::Host::Nrbf {

std::string FormatRoundTrip(double value);
std::string FormatRoundTrip(float value);

}  // namespace Vintrel::Host::Nrbf

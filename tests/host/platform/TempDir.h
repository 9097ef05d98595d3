#pragma once
// The platform tests' name for the shared temporary directory.

#include "tests/support/TempDir.h"

namespace Vintrel::Host::Testing {
using TempDir = Vintrel::Testing::TempDir;
}  // namespace Vintrel::Host::Testing

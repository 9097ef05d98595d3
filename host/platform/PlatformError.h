#pragma once
// The one exception the platform services throw: a failed file, directory or store
// operation. Its message is a single line that names the path and what went wrong.

#include <stdexcept>
#include <string>

namespace Vintrel::Host {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Vintrel::Host

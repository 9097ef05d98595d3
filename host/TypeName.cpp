/*
 * Turns the mangled name held by a std::type_info or std::type_index into readable C++, falling
 * back to the raw name.
 */
#include "host/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Vintrel::Host {

namespace {
std::string Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
    return Demangle(type.name());
}

std::string ReadableTypeName(std::type_index type) {
    return Demangle(type.name());
}

}  // namespace Vintrel::Host

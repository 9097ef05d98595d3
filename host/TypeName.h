#pragma once
// C++ type names as a reader writes them, for messages.

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Vintrel::Host {

// A C++ type's name as written in code ("Vintrel::Utilities::VibrationsManager").
std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(std::type_index type);

}  // namespace Vintrel::Host

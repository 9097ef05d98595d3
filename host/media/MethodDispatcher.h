#pragma once
// Calls a public operation by name on the components of an object, for data that names
// operations (animation events). It reads the operations from the component registry.

#include <string_view>

#include "host/WorldService.h"

namespace Vintrel::Host {

class ComponentRegistry;
class GameObject;

class MethodDispatcher final : public WorldService {
public:
    // The registry is not owned and must outlive the world.
    explicit MethodDispatcher(const ComponentRegistry& registry) : registry_(&registry) {}

    // Calls the operation without arguments named `method` on every active, enabled component
    // of `target` whose registered type offers it; returns how many were called. What a call
    // throws is logged by the world.
    int Invoke(GameObject& target, std::string_view method) const;

private:
    const ComponentRegistry* registry_;
};

}  // namespace Vintrel::Host

#pragma once
// Touch input has no scene components: the input service is added to the world, not to
// objects. The function is here so that every module is registered the same way.

namespace Vintrel::Host {
class ComponentRegistry;
void RegisterInputComponents(ComponentRegistry& registry);
}  // namespace Vintrel::Host

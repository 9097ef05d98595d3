#pragma once
// The interface widgets, registered under "Vintrel.Host.Ui.<Type>".

namespace Vintrel::Host {

class ComponentRegistry;
class World;

void RegisterUiComponents(ComponentRegistry& registry);

// Adds the input service (when missing) and the interface layout, which answers presses on
// interface elements.
void AddUiServices(World& world);

}  // namespace Vintrel::Host

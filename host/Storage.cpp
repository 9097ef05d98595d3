/*
 * Names a component's type by its registered name, or by its readable C++ name when there is no
 * registry or no entry.
 */
#include "host/Storage.h"

namespace Vintrel::Host {

std::string FullTypeName(World& world, const Component& component) {
    if (auto* types = world.FindService<ComponentTypes>()) {
        const std::string_view name = types->registry().TypeNameOf(component);
        if (!name.empty())
            return std::string(name);
    }
    std::string name = ReadableTypeName(typeid(component));
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            // Skips the second colon, so A::B becomes A.B; a lone colon is copied as it is.
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace Vintrel::Host

#pragma once
// Groups the saveable components of one object under a stable identifier, the entity's key in
// the save file.

#include <map>
#include <string>

#include "host/Description.h"
#include "host/nrbf/Value.h"

namespace Vintrel::Gameplay::Saving {

class SaveableEntity : public Host::ComponentOf<SaveableEntity> {
public:
    std::string uniqueIdentifier;

    const std::string& GetUniqueIdentifier() const { return uniqueIdentifier; }
    // A new dictionary: the full type name of each saveable component -> its snapshot.
    Host::Nrbf::Value CaptureState();
    // Throws when `state` is not a string-to-object dictionary.
    void RestoreState(const Host::Nrbf::Value& state);

    // Identifier -> entity, consulted by IsUnique while identifiers are handed out in editing
    // tools; one map per world (the running game never fills it).
    static std::map<std::string, Host::Ref<SaveableEntity>>& globalLookup(Host::World& world);
    bool IsUnique(const std::string& candidate);

    static void Describe(Host::Description<SaveableEntity>& d);
};

}  // namespace Vintrel::Gameplay::Saving

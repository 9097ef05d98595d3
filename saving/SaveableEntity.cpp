/*
 * Turns one object's saveable components into a dictionary and hands the entries back on restore.
 * CaptureState and RestoreState walk the same component list and build the key the same way, so a
 * snapshot finds its component by type name, not by position. IsUnique stands apart from both: it
 * reads the world's lookup map and prunes stale entries from it, but adds none.
 */
#include "saving/SaveableEntity.h"

#include <stdexcept>

#include "host/Storage.h"
#include "saving/ISaveable.h"

namespace Vintrel::Gameplay::Saving {

namespace {
struct Lookup : Host::WorldService {
    std::map<std::string, Host::Ref<SaveableEntity>> entries;
};
}  // namespace

std::map<std::string, Host::Ref<SaveableEntity>>& SaveableEntity::globalLookup(Host::World& world) {
    auto* lookup = world.FindService<Lookup>();
    if (!lookup)
        lookup = &world.AddService<Lookup>();
    return lookup->entries;
}

Host::Nrbf::Value SaveableEntity::CaptureState() {
    Host::Nrbf::Dictionary state;
    for (const auto& c : gameObject().components()) {
        auto* saveable = dynamic_cast<ISaveable*>(c.get());
        if (!saveable)
            continue;
        // A later component of the same type replaces an earlier one's entry.
        state.Set(Host::FullTypeName(world(), *c), saveable->CaptureState());
    }
    return state;
}

void SaveableEntity::RestoreState(const Host::Nrbf::Value& state) {
    const auto* dict = state.As<Host::Nrbf::Dictionary>();
    if (!dict) {
        throw std::runtime_error("the saved state of entity '" + uniqueIdentifier +
                                 "' is not a string-to-object dictionary");
    }
    // Goes by the components present now: one without an entry keeps its current state, and an
    // entry without a component is ignored.
    for (const auto& c : gameObject().components()) {
        auto* saveable = dynamic_cast<ISaveable*>(c.get());
        if (!saveable)
            continue;
        if (const Host::Nrbf::Value* entry = dict->Find(Host::FullTypeName(world(), *c))) {
            saveable->RestoreState(*entry);
        }
    }
}

bool SaveableEntity::IsUnique(const std::string& candidate) {
    auto& lookup = globalLookup(world());
    auto it = lookup.find(candidate);
    if (it == lookup.end())
        return true;
    if (it->second.get() == this)
        return true;
    // The empty test has to come first, since a destroyed entity cannot be asked for its
    // identifier.
    if (!it->second || it->second->GetUniqueIdentifier() != candidate) {
        lookup.erase(it);  // destroyed, or renamed since
        return true;
    }
    return false;
}

void SaveableEntity::Describe(Host::Description<SaveableEntity>& d) {
    d.Field("uniqueIdentifier", &SaveableEntity::uniqueIdentifier);
}

}  // namespace Vintrel::Gameplay::Saving

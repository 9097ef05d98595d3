#pragma once
// The world's preference store: the persistent key-value records that outlive scenes and
// launches (currency, level progress, ranks, high score).

#include <memory>

#include "host/World.h"
#include "host/platform/PreferenceStore.h"

namespace Vintrel::Host {

class Preferences : public WorldService {
public:
    explicit Preferences(std::unique_ptr<PreferenceStore> store) : store_(std::move(store)) {}
    PreferenceStore& store() { return *store_; }

    // A scene load is the next chance for changes that the file could not take before.
    void SceneChanged(World&) override {
        if (store_->HasUnwrittenChanges())
            store_->Flush();
    }

private:
    std::unique_ptr<PreferenceStore> store_;
};

// The world's store; throws MissingReferenceError when the world has none.
inline PreferenceStore& PreferencesOf(World& world) {
    return world.Service<Preferences>().store();
}

}  // namespace Vintrel::Host

#pragma once
// World services for where the game keeps its files and what its component types are called.

#include <filesystem>
#include <string>
#include <string_view>

#include "host/Description.h"
#include "host/World.h"

namespace Vintrel::Host {

// The app's persistent data directory (save file, preference store, log).
class Storage : public WorldService {
public:
    explicit Storage(std::filesystem::path dataDirectory) : dir_(std::move(dataDirectory)) {}
    const std::filesystem::path& dataDirectory() const { return dir_; }

private:
    std::filesystem::path dir_;
};

inline Storage& StorageOf(World& world) {
    return world.Service<Storage>();
}

// The component registry the world's scenes were built with.
class ComponentTypes : public WorldService {
public:
    explicit ComponentTypes(const ComponentRegistry& registry) : registry_(registry) {}
    const ComponentRegistry& registry() const { return registry_; }

private:
    const ComponentRegistry& registry_;
};

// The full name of a component's type as registered ("Vintrel.Gameplay.Store.StoreUI"); for a
// type the world does not know, its C++ name with dots ("Vintrel.Test.Thing").
std::string FullTypeName(World& world, const Component& component);

}  // namespace Vintrel::Host

#include "host/Scene.h"

#include "host/GameObject.h"

namespace Vintrel::Host {

Scene::~Scene() {
    // Children first is not needed: ~GameObject unlinks its parent and children.
    objects_.clear();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->dead_ && o->transform().parent() == nullptr)
            roots.push_back(o.get());
    }
    return roots;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& o : objects_) {
        if (!o->dead_ && o->transform().parent() == nullptr && o->name() == name)
            return o.get();
    }
    return nullptr;
}

}  // namespace Vintrel::Host

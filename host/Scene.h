#pragma once
// A scene: the objects of one level (or of the kept-across-loads set), in creation order.

#include <memory>
#include <string>
#include <vector>

namespace Vintrel::Host {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Position in the build list; -1 for scenes that are not in it.
    int buildIndex() const { return buildIndex_; }
    // Source file, when the scene was loaded from one.
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // Every object of the scene (roots and children) in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;
    // A root object by name, or nullptr.
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class World;
    std::string name_;
    int buildIndex_;
    std::string path_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace Vintrel::Host

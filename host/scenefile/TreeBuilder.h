#pragma once
// Builds checked files into asleep objects: first every object and component (code defaults),
// then the field values in order (a template's own values, then each use's overrides), so
// that references may name objects that come later in the file.

#include <deque>
#include <vector>

#include "host/scenefile/CheckedScene.h"

namespace Vintrel::Host {

class SceneFiles;

class TreeBuilder {
public:
    TreeBuilder(SceneFiles& files, Scene& scene) : files_(files), scene_(scene) {}

    // The roots of a scene file.
    void BuildScene(const FileSpec& file);
    // The root of a template file; `registered` runs before its values are applied so that a
    // template may refer to itself.
    GameObject& BuildTemplate(const FileSpec& file,
                              const std::function<void(GameObject&)>& registered);

private:
    struct Layer {
        Component* component;
        const ComponentTypeDesc* type;
        const Json* fields;
        const BuiltScope* scope;
    };
    GameObject& BuildNode(const NodeSpec& node, Transform* parent, BuiltScope& scope);
    void ApplyLayers();

    SceneFiles& files_;
    Scene& scene_;
    std::deque<BuiltScope> scopes_;  // stable addresses for the layers
    std::vector<Layer> layers_;
};

}  // namespace Vintrel::Host

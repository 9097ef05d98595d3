/*
 * Builds objects in two passes: BuildNode walks the checked nodes, creating objects and components
 * and queueing each set of field values as a layer, and ApplyLayers then applies the layers in
 * queue order. That order is what lets an override replace a template's own value. Layers hold
 * plain pointers into the file specs and the scopes, so both must live until ApplyLayers ends.
 */
#include "host/scenefile/TreeBuilder.h"

#include <stdexcept>

#include "core/SameBits.h"
#include "host/scenefile/SceneFiles.h"

namespace Vintrel::Host {

void TreeBuilder::BuildScene(const FileSpec& file) {
    // Nested templates append more scopes while this reference is in use; growing a deque at its
    // end leaves references to its elements valid.
    BuiltScope& scope = scopes_.emplace_back();
    scope.roots.reserve(file.roots.size());
    for (const NodeSpec& root : file.roots)
        scope.roots.emplace_back(root.name, &BuildNode(root, nullptr, scope));
    ApplyLayers();
}

GameObject& TreeBuilder::BuildTemplate(const FileSpec& file,
                                       const std::function<void(GameObject&)>& registered) {
    BuiltScope& scope = scopes_.emplace_back();
    const NodeSpec& root = file.roots.front();
    GameObject& built = BuildNode(root, nullptr, scope);
    scope.roots.emplace_back(root.name, &built);
    registered(built);
    ApplyLayers();
    return built;
}

GameObject& TreeBuilder::BuildNode(const NodeSpec& node, Transform* parent, BuiltScope& scope) {
    World& world = files_.world();
    if (node.templateFile) {
        // The template's own values name its objects from its own root's name.
        BuiltScope& inner = scopes_.emplace_back();
        const NodeSpec& templateRoot = node.templateFile->roots.front();
        // Queues the template's own layers first, so the overrides below come after them. The
        // template's root may itself use a template, which the recursion handles.
        GameObject& root = BuildNode(templateRoot, parent, inner);
        inner.roots.emplace_back(templateRoot.name, &root);
        root.SetName(node.name);
        Transform& t = root.transform();
        // Only what this use sets replaces the template's value; the rest stays as built.
        if (node.setsActive)
            root.SetActive(node.active);
        if (node.setsPosition)
            t.SetLocalPosition(node.position);
        if (node.setsRotation)
            t.SetLocalEulerAngles(node.rotation);
        if (node.setsScale)
            t.SetLocalScale(node.scale);
        for (const OverrideSpec& o : node.overrides) {
            // With a template root named Enemy, the path Gun/Barrel is looked up as
            // Enemy/Gun/Barrel in the inner scope.
            GameObject* target =
                o.path.empty() ? &root : inner.Find(templateRoot.name + "/" + o.path);
            if (!target)
                throw std::logic_error("template override of '" + o.path +
                                       "' was checked but not built");
            for (const auto& c : target->components()) {
                // Only the first component of the type takes the override. Its layer carries the
                // outer scope, so references in it resolve against the file that uses the
                // template.
                if (files_.registry().FindComponent(*c) == o.type) {
                    layers_.push_back({c.get(), o.type, o.fields, &scope});
                    break;
                }
            }
        }
        return root;
    }
    GameObject& object = world.CreateDormantObject(node.name, scene_, parent);
    Transform& t = object.transform();
    t.SetLocalPosition(node.position);
    // Most objects are not rotated: angles of +0 give a fresh transform's rotation bit for
    // bit, so the trigonometry is left out for them.
    if (!SameBits(node.rotation, Vector3{}) || !SameBits(t.localRotation(), Quaternion{}))
        t.SetLocalEulerAngles(node.rotation);
    t.SetLocalScale(node.scale);
    if (!node.active)
        object.SetActive(false);
    for (const ComponentSpec& c : node.components) {
        std::unique_ptr<Component> created = c.type->create();
        // Done before attaching, so the object never holds the component in its enabled state.
        if (!c.enabled)
            created->SetEnabled(false);
        Component& attached = object.AttachComponent(std::move(created));
        if (c.fields)
            layers_.push_back({&attached, c.type, c.fields, &scope});
    }
    for (const NodeSpec& child : node.children)
        BuildNode(child, &t, scope);
    return object;
}

void TreeBuilder::ApplyLayers() {
    // Taken out of the member first, so that layers queued while these are applied cannot disturb
    // the loop.
    std::vector<Layer> layers = std::move(layers_);
    layers_.clear();
    for (const Layer& layer : layers) {
        ApplyContext ctx{files_.registry()};
        ctx.scope = layer.scope;
        ctx.templateRoot = [this](const std::string& p) { return files_.TemplateRoot(p); };
        ctx.asset = [this](const std::string& p, const TypeDesc& t) -> Asset* {
            return &files_.assets().Load(p, t.target, t.accepts);
        };
        Component* owner = layer.component;
        ctx.wire = [this, owner](DesignerEvent& e, std::vector<Listener> listeners) {
            files_.wiring().Wire(*owner, e, std::move(listeners));
        };
        ApplyFields(layer.type->fields, *layer.fields, layer.component, ctx);
    }
}

}  // namespace Vintrel::Host

/*
 * Holds the registry's lookups and the walks over described fields that need no knowledge of the
 * C++ types. A component's dynamic type leads to its description, whose fields give an address and
 * a type description; lists and records are then followed recursively down to the references
 * inside. Instantiation uses such a walk to redirect references into the copied tree, and hook
 * errors use one to name the empty references.
 */
#include "host/Description.h"

namespace Vintrel::Host {

FieldMark& FieldMark::Required() {
    // Looked up by index because describing further fields can reallocate the vector, which would
    // leave a stored pointer dangling.
    FieldDesc& f = fields_[index_];
    switch (f.type->kind) {
        case FieldKind::String:
        case FieldKind::List:
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::TemplateRef:
        case FieldKind::AssetRef:
            f.required = true;
            return *this;
        default:
            throw std::logic_error("field '" + f.name + "' (" + f.type->name +
                                   ") cannot be required: it always holds a value");
    }
}

const FieldDesc* ComponentTypeDesc::FindField(std::string_view n) const {
    for (const FieldDesc& f : fields) {
        if (f.name == n)
            return &f;
    }
    return nullptr;
}

const MethodDesc* ComponentTypeDesc::FindMethod(std::string_view n) const {
    for (const MethodDesc& m : methods) {
        if (m.name == n)
            return &m;
    }
    return nullptr;
}

const TypeDesc* ComponentRegistry::Primitive(FieldKind kind, const char* name,
                                             std::type_index key) {
    auto t = std::make_unique<TypeDesc>();
    t->kind = kind;
    t->name = name;
    // The map owns the description through a unique_ptr, so the returned pointer stays good when
    // later types make the map rehash.
    return (types_[key] = std::move(t)).get();
}

void ComponentRegistry::AddComponentType(std::unique_ptr<ComponentTypeDesc> desc) {
    // Checked before anything is stored, so a refused duplicate leaves both component maps as they
    // were.
    if (byName_.contains(desc->name)) {
        throw std::logic_error("component type '" + desc->name + "' is registered twice");
    }
    // References to this type described before it was registered take its name now.
    for (auto& [key, t] : types_) {
        if (t->kind == FieldKind::ComponentRef && t->target == desc->type)
            t->name = desc->name;
    }
    // Both maps hold plain pointers into the object that components_ takes over below; moving the
    // unique_ptr does not move the description itself.
    byName_[desc->name] = desc.get();
    byType_[desc->type] = desc.get();
    components_.push_back(std::move(desc));
}

const ComponentTypeDesc* ComponentRegistry::FindComponent(std::string_view fullName) const {
    // The map is keyed by std::string without a transparent hash, so the view has to be turned
    // into a string for the lookup.
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentTypeDesc* ComponentRegistry::FindComponent(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const AssetTypeDesc* ComponentRegistry::FindAsset(std::string_view fullName) const {
    for (const auto& a : assetTypes_) {
        if (a->name == fullName)
            return a.get();
    }
    return nullptr;
}

const AssetTypeDesc* ComponentRegistry::FindAsset(std::type_index type) const {
    for (const auto& a : assetTypes_) {
        if (a->type == type)
            return a.get();
    }
    return nullptr;
}

std::string_view ComponentRegistry::TypeNameOf(const Component& c) const {
    const ComponentTypeDesc* d = FindComponent(c);
    // The view points into the registered description, so it must not outlive the registry. An
    // unregistered type gives an empty view.
    return d ? std::string_view(d->name) : std::string_view();
}

namespace {

// Rewrites references in place, descending through lists and records, so a reference in a record
// inside a list is reached too.
void RemapValue(const TypeDesc& type, void* value, const CloneMap& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            Object* target = type.getRef(value);
            if (!target)
                return;
            // Only targets that were copied are in the map. If a tree with child B is copied, a
            // field pointing at B moves to B's copy, while one pointing at an object outside the
            // tree keeps its target.
            if (auto it = map.find(target); it != map.end())
                type.setRef(value, it->second);
            return;
        }
        case FieldKind::List: {
            const std::size_t n = type.listSize(value);
            for (std::size_t i = 0; i < n; ++i)
                RemapValue(*type.element, type.listAt(value, i), map);
            return;
        }
        case FieldKind::Record:
            for (const FieldDesc& f : type.fields)
                RemapValue(*f.type, f.address(value), map);
            return;
        default:
            return;  // templates and assets are shared, never copied
    }
}

}  // namespace

namespace {

// Names of the reference fields (and list entries) under `value` that point at nothing.
void FindEmptyReferences(const TypeDesc& type, void* value, const std::string& name,
                         std::vector<std::string>& out) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::TemplateRef:
        case FieldKind::AssetRef:
            // Templates and assets count here, though RemapValue passes them over: an empty one is
            // a missing reference like the others.
            if (!type.getRef(value))
                out.push_back(name);
            return;
        case FieldKind::List: {
            const std::size_t n = type.listSize(value);
            // The index becomes part of the name: an empty icon in the second record of a list
            // called slots is reported as "slots[1].icon". A list with no entries reports nothing.
            for (std::size_t i = 0; i < n; ++i)
                FindEmptyReferences(*type.element, type.listAt(value, i),
                                    name + "[" + std::to_string(i) + "]", out);
            return;
        }
        case FieldKind::Record:
            for (const FieldDesc& f : type.fields)
                FindEmptyReferences(*f.type, f.address(value), name + "." + f.name, out);
            return;
        default:
            return;
    }
}

}  // namespace

World::HookErrorNames ComponentRegistry::HookErrorDetails(const Component& c,
                                                          bool missingReference) const {
    const ComponentTypeDesc* d = FindComponent(c);
    World::HookErrorNames names{d ? d->name : ReadableTypeName(typeid(c)), ""};
    // An unregistered type has no field table to search, so only its C++ name is returned.
    if (!missingReference || !d)
        return names;
    std::vector<std::string> empty;
    // The const_cast is needed because address takes a mutable owner; the walk only reads through
    // it.
    for (const FieldDesc& f : d->fields)
        FindEmptyReferences(*f.type, f.address(const_cast<Component*>(&c)), f.name, empty);
    if (empty.empty())
        return names;
    std::string& out = names.emptyFields;
    // One empty field gives "field 'target' is not set"; two give "fields 'target', 'slots[1]' are
    // not set".
    out = empty.size() == 1 ? "field " : "fields ";
    for (std::size_t i = 0; i < empty.size(); ++i)
        out += (i ? ", '" : "'") + empty[i] + "'";
    out += empty.size() == 1 ? " is not set" : " are not set";
    return names;
}

// The fields are changed on the copy, never on the original. A copy of an unregistered type is
// left untouched.
void ComponentRegistry::RemapReferences(Component& copy, const CloneMap& map) const {
    const ComponentTypeDesc* d = FindComponent(copy);
    if (!d)
        return;
    for (const FieldDesc& f : d->fields)
        RemapValue(*f.type, f.address(&copy), map);
}

}  // namespace Vintrel::Host

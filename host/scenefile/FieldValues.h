#pragma once
// Reading described fields from JSON: first checked against the component registry (every
// mistake becomes one message), then, once a whole file is known to be good, applied to the
// freshly created components and assets. Checking and applying read the same notation:
//
//   bool true | int 3 | float 2.5 | string "text" | Vector3 [x, y, z]
//   Color [r, g, b, a] or "#rrggbb" / "#rrggbbaa" | enum "ValueName" | list [...]
//   record {"field": value} | object or transform "Root/Child" | component
//   {"object": "Root/Child", "component": "Type.Name"} or "Root/Child" (the first that fits)
//   template "templates/cone.json" | asset "data/item.json" or "builtin:cone" | any ref null
//   event [{"target": "Root", "component": "Type.Name", "method": "Name", "argument": 1}]

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Description.h"
#include "host/scenefile/EventWiring.h"
#include "host/scenefile/Json.h"

namespace Vintrel::Host {

// What a file's references can name while it is being checked: each object path and the
// component types on that object.
struct ScopeNode {
    std::vector<const ComponentTypeDesc*> components;
    // Types named on the object that are not registered: already reported, so a reference to
    // one of them is not reported again.
    std::vector<std::string> unknownTypes;
    bool ambiguous = false;  // two siblings share the name
    // A template use whose template failed: its errors are reported at the template, so
    // references into it are not reported again.
    bool broken = false;
};
// Every path of a file: its own objects, and those of each template use, which are found in
// the template's own scope rather than copied for every use. A path named more than once
// (siblings of one name) reads as the first object given for it, marked ambiguous.
class CheckScope {
public:
    struct Found {
        const ScopeNode* node = nullptr;  // null: no object has the path
        bool ambiguous = false;
    };

    // An object of the file itself.
    void Add(const std::string& path, ScopeNode node);
    // A template use at `path`: every object of the template's scope, whose paths start with
    // `innerRoot`, under it. `inner` must outlive this scope.
    void AddUse(const std::string& path, const CheckScope& inner, std::string_view innerRoot);
    Found Find(std::string_view path) const;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct Own {
        ScopeNode node;
        std::size_t order = 0;  // when its path was first given
    };
    struct Use {
        const CheckScope* inner = nullptr;
        std::string_view innerRoot;
        std::size_t order = 0;
    };
    std::unordered_map<std::string, Own, StringHash, std::equal_to<>> own_;
    std::unordered_multimap<std::string, Use, StringHash, std::equal_to<>> uses_;
    std::size_t added_ = 0;
};
// The same paths once the objects exist. No table of paths is kept: a path is followed from
// its root, child by child by name, in the order the objects were built, so the first object
// built with that path is the one found (paths a reference may name are unique anyway).
struct BuiltScope {
    // Each built root under the name that paths of this file start with: for a template's
    // own values its root keeps the template's name, whatever a use renamed it to.
    std::vector<std::pair<std::string_view, GameObject*>> roots;
    // The object at "Root/Child/Grandchild", or null when there is none.
    GameObject* Find(std::string_view path) const;
};

struct CheckContext {
    const ComponentRegistry& registry;
    std::vector<std::string>& errors;
    // "content/scenes/level1.json: object 'Runner', component 'PlayerMovement'".
    std::string where;
    // Null for data assets, which cannot refer to scene objects.
    const CheckScope* scope = nullptr;
    // Each returns "" when the path is good, else the reason. A template that fails for a
    // reason already reported elsewhere returns "" and sets `failed`.
    std::function<std::string(const std::string& path)> checkTemplate;
    std::function<std::string(const std::string& path, const TypeDesc& type)> checkAsset;
    // A fresh instance of a component type, to test what a reference field accepts.
    std::function<const Component*(const ComponentTypeDesc&)> prototype;

    // Set when a value is wrong for a reason reported elsewhere (a broken template, an
    // unknown component type): the file fails without a message of its own.
    bool failed = false;

    void Error(const std::string& field, const std::string& message) const;
};

// [x, y, z] as a Vector3, or nullopt.
std::optional<Vector3> ReadVector3(const Json& value);

// Checks a JSON object of field values against the described fields.
void CheckFields(const std::vector<FieldDesc>& fields, const Json& values, CheckContext& ctx,
                 const std::string& prefix = "");
void CheckValue(const TypeDesc& type, const Json& value, CheckContext& ctx,
                const std::string& field);

// A required field (or an entry of a required list) that holds no value.
struct UnsetRequired {
    std::string field;   // "priceEffectSpawner", "collectibles[0]", "items[2].sprite"
    std::string reason;  // "a required reference is not set", ...
};

// The required fields that a component's or asset's values leave unset. `values` (may be null)
// holds what the file gives; a field it does not name keeps the code default, read from
// `defaults` (a fresh instance of the type). With `onlyField`, just that described field.
// Values of the wrong kind are not looked at: CheckFields reports them.
std::vector<UnsetRequired> FindUnsetRequired(const std::vector<FieldDesc>& fields,
                                             const Json* values, const void* defaults,
                                             const std::string& onlyField = "");

struct ApplyContext {
    const ComponentRegistry& registry;
    const BuiltScope* scope = nullptr;
    std::function<GameObject*(const std::string& path)> templateRoot;
    std::function<Asset*(const std::string& path, const TypeDesc& type)> asset;
    std::function<void(DesignerEvent& event, std::vector<Listener> listeners)> wire;
};

// Applies checked values; fields not named keep what they hold (the code default).
void ApplyFields(const std::vector<FieldDesc>& fields, const Json& values, void* owner,
                 ApplyContext& ctx);

}  // namespace Vintrel::Host

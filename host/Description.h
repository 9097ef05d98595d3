#pragma once
// Component descriptions: each component type is registered once with its full name and its
// editor-set fields (with their code defaults and designer headings), plus the public
// operations that scene events and buttons may call. The scene loader, the level checker,
// save-file type names and the reference remapping of Instantiate all read this one table.
//
//     // PlayerMovement.h
//     class PlayerMovement : public Host::ComponentOf<PlayerMovement> {
//     public:
//         static void Describe(Host::Description<PlayerMovement>& d);
//         float forwardSpeed = 0;   // the member initialiser is the code default
//         ...
//     };
//     // PlayerMovement.cpp
//     void PlayerMovement::Describe(Host::Description<PlayerMovement>& d) {
//         d.Heading("Speed Settings");
//         d.Field("forwardSpeed", &PlayerMovement::forwardSpeed);
//         d.Field("steering", &PlayerMovement::steering).Required();  // a level must set it
//         d.Method("PushToCenter", &PlayerMovement::PushToCenter);
//     }
//     // Register.cpp of the module
//     registry.Add<PlayerMovement>("PlayerMovement");
//
// A subclass describes its base's fields and operations with `d.Base<TheBase>()` (the base has
// its own `static void Describe(Description<TheBase>&)`), instead of repeating them.
//
// `Required()` marks what the code dereferences without a check: a reference that must be set,
// a list that must not be empty (and whose references must all be set), a text that must not
// be empty. `vintrel levels check` reports a required field left unset before a run can fail
// on it. See docs/adding-a-component.md.
//
// Field types: bool, int (32-bit), float, std::string, Vector3, Color, registered enums,
// std::vector of any field type, plain records (structs with a static Describe), Ref<GameObject>,
// TransformRef, Ref<SomeComponent>, TemplateRef, Ref<SomeAsset>, and DesignerEvent.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/Color.h"
#include "core/Notification.h"
#include "core/SceneAttribute.h"
#include "core/Vector3.h"
#include "host/Asset.h"
#include "host/Component.h"
#include "host/GameObject.h"
#include "host/TemplateRef.h"
#include "host/TypeName.h"
#include "host/World.h"

namespace Vintrel::Host {

enum class FieldKind {
    Bool,          // bool
    Int,           // std::int32_t
    Float,         // float
    String,        // std::string
    Vector3,       // Vintrel::Vector3
    Color,         // Vintrel::Color
    Enum,          // a registered enum (stored as its int value)
    List,          // std::vector<element>
    Record,        // a plain struct with its own fields
    ObjectRef,     // Ref<GameObject>
    TransformRef,  // TransformRef
    ComponentRef,  // Ref<SomeComponent>
    TemplateRef,   // TemplateRef
    AssetRef,      // Ref<SomeAsset>
    Event,         // DesignerEvent: listeners wired in the scene file
};

struct TypeDesc;

// One described field: where it lives inside its owner and what type it has.
struct FieldDesc {
    std::string name;
    std::string heading;  // designer heading in force when the field was described; may be ""
    const TypeDesc* type = nullptr;
    bool namesScene = false;  // a string marked with Core::SceneAttribute: a build-list scene name
    std::function<void*(void* owner)> address;
    bool required = false;  // a level must set it (see FieldMark::Required)
};

// What Description::Field returns: further marks for the field just described.
class FieldMark {
public:
    FieldMark(std::vector<FieldDesc>& fields, std::size_t index) : fields_(fields), index_(index) {}
    // The code uses the value without checking it: a reference must be set, a list must not be
    // empty and its references must be set, a text must not be empty. Other field types cannot
    // be required (they always hold a value); marking one throws std::logic_error.
    FieldMark& Required();

private:
    std::vector<FieldDesc>& fields_;
    std::size_t index_;
};

// What a field's value is and how to reach into it, without knowing the C++ type.
struct TypeDesc {
    FieldKind kind;
    std::string name;  // "bool", "int", ..., the registered name of an enum, record, component
                       // or asset type, or "list of <element>"
    // Enum
    std::vector<std::pair<std::string, int>> enumValues;
    std::function<int(const void*)> getEnum;
    std::function<void(void*, int)> setEnum;
    // List
    const TypeDesc* element = nullptr;
    std::function<std::size_t(const void*)> listSize;
    std::function<void(void*, std::size_t)> listResize;
    std::function<void*(void*, std::size_t)> listAt;
    // Record
    std::vector<FieldDesc> fields;
    std::shared_ptr<const void> defaults;  // a default-constructed record: the code defaults
    // References (ObjectRef, TransformRef, ComponentRef, TemplateRef, AssetRef)
    std::function<bool(const Object*)> accepts;  // the target has the right type
    std::function<Object*(const void*)> getRef;  // the object or component pointed at
    std::function<void(void*, Object*)> setRef;  // nullptr clears
    std::type_index target = std::type_index(typeid(void));
};

// A public operation that a designer event (a button's click, a trigger's event) may call.
struct MethodDesc {
    using Argument = std::variant<std::monostate, bool, std::int32_t, float, std::string>;
    std::string name;
    FieldKind argument = FieldKind::Event;  // Event: no argument; else Bool, Int, Float, String
    std::function<void(Component&, const Argument&)> invoke;
};

// The fields of a component type take a Component* (as void*) as their owner; those of a data
// asset type a DataAsset*; those of a record a pointer to the record.
struct ComponentTypeDesc {
    std::string name;  // full name, namespace included, dot-separated ("Vintrel.Utilities.X")
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    // What the level checker reports about a component of a built scene beyond its fields
    // (ranges that break the type's limits); empty when the type has no such rules. Messages
    // leave out the file, the object and the type.
    std::function<std::vector<std::string>(const Component&)> check;
    const FieldDesc* FindField(std::string_view n) const;
    const MethodDesc* FindMethod(std::string_view n) const;
};

struct AssetTypeDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<DataAsset>()> create;
    std::vector<FieldDesc> fields;
    // What the level checker reports about a loaded asset beyond its fields (a graph whose
    // links lead nowhere); empty when the type has no such rules. Messages leave out the file.
    std::function<std::vector<std::string>(const DataAsset&)> check;
};

class ComponentRegistry;

// Collects the fields and methods of one component, record or data asset type.
template <class Owner>
class Description {
public:
    Description(ComponentRegistry& registry, std::vector<FieldDesc>& fields,
                std::vector<MethodDesc>* methods)
        : registry_(registry), fields_(fields), methods_(methods) {}

    // Fields described after this stand under the heading.
    void Heading(std::string heading) { heading_ = std::move(heading); }

    // `member` may belong to a base class of Owner.
    template <class T, class Base>
    requires std::is_base_of_v<Base, Owner> FieldMark Field(std::string name, T Base::*member);
    // A string field that names a scene of the build list.
    template <class Base>
    requires std::is_base_of_v<Base, Owner> FieldMark Field(std::string name,
                                                            std::string Base::*member,
                                                            Core::SceneAttribute) {
        FieldMark mark = Field(std::move(name), member);
        fields_.back().namesScene = true;
        return mark;
    }

    // The fields and operations that the base class B describes in its own
    // `static void Describe(Description<B>&)`, in the order B gives them and under B's headings.
    template <class B>
    requires(std::is_base_of_v<B, Owner> && !std::is_same_v<B, Owner>) void Base();

    void Method(std::string name, void (Owner::*fn)()) {
        Add(std::move(name), FieldKind::Event,
            [fn](Component& c, const MethodDesc::Argument&) { (static_cast<Owner&>(c).*fn)(); });
    }
    void Method(std::string name, void (Owner::*fn)(bool)) {
        Add(std::move(name), FieldKind::Bool, [fn](Component& c, const MethodDesc::Argument& a) {
            (static_cast<Owner&>(c).*fn)(std::get<bool>(a));
        });
    }
    void Method(std::string name, void (Owner::*fn)(std::int32_t)) {
        Add(std::move(name), FieldKind::Int, [fn](Component& c, const MethodDesc::Argument& a) {
            (static_cast<Owner&>(c).*fn)(std::get<std::int32_t>(a));
        });
    }
    void Method(std::string name, void (Owner::*fn)(float)) {
        Add(std::move(name), FieldKind::Float, [fn](Component& c, const MethodDesc::Argument& a) {
            (static_cast<Owner&>(c).*fn)(std::get<float>(a));
        });
    }
    void Method(std::string name, void (Owner::*fn)(const std::string&)) {
        Add(std::move(name), FieldKind::String, [fn](Component& c, const MethodDesc::Argument& a) {
            (static_cast<Owner&>(c).*fn)(std::get<std::string>(a));
        });
    }
    // Operations that return a value may be bound too; the value is dropped.
    template <class R>
    requires(!std::is_void_v<R>) void Method(std::string name, R (Owner::*fn)()) {
        Add(std::move(name), FieldKind::Event, [fn](Component& c, const MethodDesc::Argument&) {
            (void)(static_cast<Owner&>(c).*fn)();
        });
    }

private:
    void Add(std::string name, FieldKind arg,
             std::function<void(Component&, const MethodDesc::Argument&)> fn) {
        static_assert(std::is_base_of_v<Component, Owner>, "only components have methods");
        methods_->push_back({std::move(name), arg, std::move(fn)});
    }

    ComponentRegistry& registry_;
    std::vector<FieldDesc>& fields_;
    std::vector<MethodDesc>* methods_;
    std::string heading_;
};

template <class T>
concept Describable = requires(Description<T>& d) {
    T::Describe(d);
};

// True for a type that only inherits its base's Describe: its fields would silently be lost.
template <class T>
concept InheritsDescribeOnly = !Describable<T> && requires {
    &T::Describe;
};

// A data asset or component type with content rules for the level checker:
//     static std::vector<std::string> Check(const T& assetOrComponent);
template <class T>
concept ContentCheckable = requires(const T& asset) {
    { T::Check(asset) } -> std::same_as<std::vector<std::string>>;
};

// The table of every component, enum, record and data asset type the game has.
class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registers a component type under its full name. T must be default-constructible; its
    // static Describe(Description<T>&), if any, lists the editor-set fields and operations.
    template <class T>
    void Add(std::string fullName) {
        static_assert(std::is_base_of_v<Component, T>);
        auto desc = std::make_unique<ComponentTypeDesc>();
        desc->name = std::move(fullName);
        desc->type = std::type_index(typeid(T));
        desc->create = [] { return std::make_unique<T>(); };
        static_assert(!InheritsDescribeOnly<T>,
                      "this component only inherits its base's Describe: give it its own "
                      "static void Describe(Description<T>&) that calls d.Base<TheBase>()");
        if constexpr (Describable<T>) {
            Description<T> d(*this, desc->fields, &desc->methods);
            T::Describe(d);
        }
        if constexpr (ContentCheckable<T>) {
            desc->check = [](const Component& c) { return T::Check(static_cast<const T&>(c)); };
        }
        // Callers reach a component's fields through its Component base, which need not sit at
        // the start of T (a component that also implements an interface listed first).
        for (FieldDesc& f : desc->fields) {
            f.address = [inner = std::move(f.address)](void* component) {
                return inner(static_cast<T*>(static_cast<Component*>(component)));
            };
        }
        AddComponentType(std::move(desc));
    }

    template <class E>
    void AddEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
        static_assert(std::is_enum_v<E>);
        auto t = std::make_unique<TypeDesc>();
        t->kind = FieldKind::Enum;
        t->name = std::move(name);
        for (auto& [n, v] : values)
            t->enumValues.emplace_back(n, static_cast<int>(v));
        t->getEnum = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
        t->setEnum = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
        types_[std::type_index(typeid(E))] = std::move(t);
    }

    // Registers a data asset type (a DataAsset subclass with a static Describe).
    template <class T>
    void AddAsset(std::string fullName) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        auto desc = std::make_unique<AssetTypeDesc>();
        desc->name = std::move(fullName);
        desc->type = std::type_index(typeid(T));
        desc->create = [] { return std::make_unique<T>(); };
        if constexpr (Describable<T>) {
            Description<T> d(*this, desc->fields, nullptr);
            T::Describe(d);
        }
        for (FieldDesc& f : desc->fields) {
            f.address = [inner = std::move(f.address)](void* asset) {
                return inner(static_cast<T*>(static_cast<DataAsset*>(asset)));
            };
        }
        if constexpr (ContentCheckable<T>) {
            desc->check = [](const DataAsset& a) { return T::Check(static_cast<const T&>(a)); };
        }
        assetTypes_.push_back(std::move(desc));
    }

    const ComponentTypeDesc* FindComponent(std::string_view fullName) const;
    const ComponentTypeDesc* FindComponent(std::type_index type) const;
    const ComponentTypeDesc* FindComponent(const Component& c) const {
        return FindComponent(std::type_index(typeid(c)));
    }
    const AssetTypeDesc* FindAsset(std::string_view fullName) const;
    const AssetTypeDesc* FindAsset(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentTypeDesc>>& components() const {
        return components_;
    }
    // The registered full name of a component's type, or "" when it is not registered.
    std::string_view TypeNameOf(const Component& c) const;

    // What a hook error on `c` says about it: its registered type name (the C++ name when it
    // is not registered) and, for a missing reference, which of its reference fields are empty
    // (installed as the world's hook error details).
    World::HookErrorNames HookErrorDetails(const Component& c, bool missingReference) const;

    // Points every reference field of `copy` that targets an original inside the copied tree
    // at the corresponding copy (installed as the world's reference remapper).
    void RemapReferences(Component& copy, const CloneMap& map) const;

    // The type description of a field type T (built once per registry).
    template <class T>
    const TypeDesc* TypeOf();

private:
    void AddComponentType(std::unique_ptr<ComponentTypeDesc> desc);
    const TypeDesc* Primitive(FieldKind kind, const char* name, std::type_index key);

    std::vector<std::unique_ptr<ComponentTypeDesc>> components_;
    std::unordered_map<std::string, ComponentTypeDesc*> byName_;
    std::unordered_map<std::type_index, ComponentTypeDesc*> byType_;
    std::vector<std::unique_ptr<AssetTypeDesc>> assetTypes_;
    std::unordered_map<std::type_index, std::unique_ptr<TypeDesc>> types_;
};

// --- Implementation of the templates ------------------------------------------------------

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
}  // namespace detail

template <class T>
const TypeDesc* ComponentRegistry::TypeOf() {
    const std::type_index key(typeid(T));
    if (auto it = types_.find(key); it != types_.end())
        return it->second.get();
    if constexpr (std::is_same_v<T, bool>) {
        return Primitive(FieldKind::Bool, "bool", key);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return Primitive(FieldKind::Int, "int", key);
    } else if constexpr (std::is_same_v<T, float>) {
        return Primitive(FieldKind::Float, "float", key);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Primitive(FieldKind::String, "string", key);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Primitive(FieldKind::Vector3, "Vector3", key);
    } else if constexpr (std::is_same_v<T, Color>) {
        return Primitive(FieldKind::Color, "Color", key);
    } else if constexpr (std::is_same_v<T, DesignerEvent>) {
        return Primitive(FieldKind::Event, "event", key);
    } else if constexpr (std::is_enum_v<T>) {
        throw std::logic_error("enum type " + ReadableTypeName(typeid(T)) +
                               " is used by a field before it was registered with AddEnum");
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        auto t = std::make_unique<TypeDesc>();
        t->kind = FieldKind::List;
        t->element = TypeOf<E>();
        t->name = "list of " + t->element->name;
        t->listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t->listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        t->listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        return (types_[key] = std::move(t)).get();
    } else if constexpr (std::is_same_v<T, TransformRef> || std::is_same_v<T, TemplateRef>) {
        auto t = std::make_unique<TypeDesc>();
        t->kind =
            std::is_same_v<T, TransformRef> ? FieldKind::TransformRef : FieldKind::TemplateRef;
        t->name = std::is_same_v<T, TransformRef> ? "Transform" : "template";
        t->target = std::type_index(typeid(GameObject));
        t->accepts = [](const Object* o) { return dynamic_cast<const GameObject*>(o) != nullptr; };
        t->getRef = [](const void* p) -> Object* {
            return static_cast<const T*>(p)->object().get();
        };
        t->setRef = [](void* p, Object* o) {
            static_cast<T*>(p)->object() = dynamic_cast<GameObject*>(o);
        };
        return (types_[key] = std::move(t)).get();
    } else if constexpr (detail::IsRef<T>::value) {
        using U = typename detail::IsRef<T>::Target;
        auto t = std::make_unique<TypeDesc>();
        if constexpr (std::is_same_v<U, GameObject>) {
            t->kind = FieldKind::ObjectRef;
            t->name = "GameObject";
        } else if constexpr (std::is_base_of_v<Asset, U>) {
            t->kind = FieldKind::AssetRef;
            t->name = ReadableTypeName(typeid(U));
        } else {
            t->kind = FieldKind::ComponentRef;
            // Replaced by the registered name when there is one.
            t->name = ReadableTypeName(typeid(U));
        }
        t->target = std::type_index(typeid(U));
        t->accepts = [](const Object* o) { return dynamic_cast<const U*>(o) != nullptr; };
        t->getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
        t->setRef = [](void* p, Object* o) { *static_cast<T*>(p) = dynamic_cast<U*>(o); };
        return (types_[key] = std::move(t)).get();
    } else if constexpr (Describable<T>) {
        auto t = std::make_unique<TypeDesc>();
        t->kind = FieldKind::Record;
        t->name = ReadableTypeName(typeid(T));
        t->defaults = std::make_shared<const T>();
        TypeDesc* raw = t.get();
        types_[key] = std::move(t);  // first, so that a record may hold a list of itself
        Description<T> d(*this, raw->fields, nullptr);
        T::Describe(d);
        return raw;
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be described");
    }
}

template <class Owner>
template <class T, class Base>
requires std::is_base_of_v<Base, Owner> FieldMark Description<Owner>::Field(std::string name,
                                                                            T Base::*member) {
    FieldDesc f;
    f.name = std::move(name);
    f.heading = heading_;
    f.type = registry_.template TypeOf<T>();
    f.address = [member](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
    fields_.push_back(std::move(f));
    return FieldMark(fields_, fields_.size() - 1);
}

template <class Owner>
template <class B>
requires(std::is_base_of_v<B, Owner> && !std::is_same_v<B, Owner>) void Description<Owner>::Base() {
    static_assert(Describable<B>, "the base class has no static void Describe(Description<B>&)");
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    Description<B> d(registry_, fields, methods_ ? &methods : nullptr);
    B::Describe(d);
    for (FieldDesc& f : fields) {
        // The base's field addresses take a B*: convert from Owner* first, since B need not
        // start at the same address.
        f.address = [inner = std::move(f.address)](void* owner) {
            return inner(static_cast<B*>(static_cast<Owner*>(owner)));
        };
        fields_.push_back(std::move(f));
    }
    for (MethodDesc& m : methods)
        methods_->push_back(std::move(m));
}

}  // namespace Vintrel::Host

/*
 * Checks JSON field values against type descriptions, finds required fields left unset, and writes
 * checked values into live objects. CheckFields and CheckValue recurse through records and lists,
 * report into a CheckContext and resolve object paths in a CheckScope, which needs no built
 * objects. FindUnsetRequired walks the same descriptions over the JSON or the code defaults.
 * ApplyFields and ApplyValue come last: they resolve paths among built objects through a
 * BuiltScope and unwrap conversions without testing them, so the values must have passed the check
 * and the objects they name must exist.
 */
#include "host/scenefile/FieldValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include "host/GameObject.h"

namespace Vintrel::Host {
namespace {

std::string Got(const Json& v) {
    return std::string(", got ") + Quote(v);
}

// The range is tested on the double, before narrowing: 1e39 is finite as a double but too large
// for a float, and gives nullopt. The check and the apply step share these converters, so both
// accept the same values.
std::optional<float> AsFloat(const Json& v) {
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<Vector3> AsVector3(const Json& v) {
    // Exactly three numbers are needed: [1, 2] and [1, 2, "3"] both give nullopt.
    if (!v.is_array() || v.size() != 3)
        return std::nullopt;
    auto x = AsFloat(v[0]), y = AsFloat(v[1]), z = AsFloat(v[2]);
    if (!x || !y || !z)
        return std::nullopt;
    return Vector3{*x, *y, *z};
}

std::optional<Color> AsColor(const Json& v) {
    return ColorFromJson(v);
}

// Only numbers stored as integers are taken. The JSON text 3.0 is stored as floating point and
// gives nullopt, though its value is whole.
std::optional<std::int32_t> AsInt(const Json& v) {
    if (v.is_number_integer()) {
        // Unsigned values are compared before any signed conversion, because 18446744073709551615
        // read as a signed 64-bit number would become -1 and pass the range test. 2147483647 is
        // accepted and 2147483648 is not.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return std::nullopt;
            return static_cast<std::int32_t>(u);
        }
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// Returns a pointer into the type's own table, so that null can mean an unknown name while every
// integer, zero included, stays usable as a value.
const int* EnumValue(const TypeDesc& t, const std::string& name) {
    for (const auto& [n, value] : t.enumValues) {
        if (n == name)
            return &value;
    }
    return nullptr;
}

std::string EnumNames(const TypeDesc& t) {
    std::string out;
    for (const auto& [n, value] : t.enumValues)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// True when the path is a broken template use or lies inside one.
bool InsideBrokenUse(const CheckScope& scope, std::string_view p) {
    // Walks from the full path up through its parents: "A/B/C" is tried first, then "A/B", then
    // "A".
    while (!p.empty()) {
        const CheckScope::Found found = scope.Find(p);
        if (found.node && found.node->broken)
            return true;
        const std::size_t slash = p.rfind('/');
        if (slash == std::string_view::npos)
            break;
        p = p.substr(0, slash);
    }
    return false;
}

// Returns the node that a path names, or null after either adding an error line or setting
// ctx.failed, so callers just stop on null. A node also proves that the path is a JSON string,
// which callers rely on when they take it with get_ref.
const ScopeNode* ResolveChecked(const Json& path, CheckContext& ctx, const std::string& field) {
    if (!ctx.scope) {
        ctx.Error(field, "a data asset cannot refer to scene objects");
        return nullptr;
    }
    if (!path.is_string()) {
        ctx.Error(field, "expected an object path" + Got(path));
        return nullptr;
    }
    const std::string& p = path.get_ref<const std::string&>();
    // Asked before the lookup, because a broken template may not offer the objects that it should.
    // A line saying that the object does not exist would then hide the real cause.
    if (InsideBrokenUse(*ctx.scope, p)) {
        ctx.failed = true;  // the template's own errors say what is wrong
        return nullptr;
    }
    const CheckScope::Found found = ctx.scope->Find(p);
    if (!found.node) {
        ctx.Error(field, "no object '" + p + "' in this file");
        return nullptr;
    }
    // Refused even though a node was found: with two siblings of one name, the file does not say
    // which is meant.
    if (found.ambiguous) {
        ctx.Error(field,
                  "'" + p + "' names more than one object; give the siblings distinct names");
        return nullptr;
    }
    return found.node;
}

// The registered name of the component type a reference field wants.
std::string TargetName(const TypeDesc& t, const ComponentRegistry& r) {
    // The registry is asked for the name used in scene files; a target type that is not registered
    // falls back to the description's own name.
    const ComponentTypeDesc* d = r.FindComponent(t.target);
    return d ? d->name : t.name;
}

// Accepts two forms. A plain path takes a component that fits the field's type, while an object
// with "object" and "component" picks one by name, which is needed when several on the same object
// would fit.
void CheckComponentRef(const TypeDesc& t, const Json& v, CheckContext& ctx,
                       const std::string& field) {
    const Json* path = &v;
    const Json* typeName = nullptr;
    if (v.is_object()) {
        for (const auto& [key, value] : v.items()) {
            if (key != "object" && key != "component") {
                ctx.Error(field, "unknown key '" + key + "' in a component reference");
                return;
            }
        }
        if (!v.contains("object") || !v.contains("component") || !v["component"].is_string()) {
            ctx.Error(field, "a component reference needs \"object\" and \"component\"");
            return;
        }
        // From here both forms run through the same path check; typeName stays null for the plain
        // form.
        path = &v["object"];
        typeName = &v["component"];
    }
    const ScopeNode* node = ResolveChecked(*path, ctx, field);
    if (!node)
        return;
    const std::string& objectPath = path->get_ref<const std::string&>();
    if (!typeName) {
        // No component exists yet while a file is checked, so the type test is put to a prototype
        // of each component type on the node.
        for (const ComponentTypeDesc* c : node->components) {
            if (t.accepts(ctx.prototype(*c)))
                return;
        }
        if (!node->unknownTypes.empty()) {
            ctx.failed = true;  // it may be the component of the unknown type
            return;
        }
        ctx.Error(field, "object '" + objectPath + "' has no component of type '" +
                             TargetName(t, ctx.registry) + "'");
        return;
    }
    const std::string& name = typeName->get_ref<const std::string&>();
    // An unknown type has no description to test against. The reference is marked as failed
    // without a further line, since the object does name that component.
    if (std::find(node->unknownTypes.begin(), node->unknownTypes.end(), name) !=
        node->unknownTypes.end()) {
        ctx.failed = true;
        return;
    }
    for (const ComponentTypeDesc* c : node->components) {
        if (c->name != name)
            continue;
        if (t.accepts(ctx.prototype(*c)))
            return;
        ctx.Error(field, "component '" + name + "' on '" + objectPath + "' is not a '" +
                             TargetName(t, ctx.registry) + "'");
        return;
    }
    ctx.Error(field, "object '" + objectPath + "' has no component '" + name + "'");
}

// Checks the shape, then target, component, method and argument, and stops at the first fault
// because each step needs the one before it. MakeListener later uses all of these without testing
// them again.
void CheckListener(const Json& l, CheckContext& ctx, const std::string& field) {
    if (!l.is_object()) {
        ctx.Error(field, "expected a listener {\"target\", \"component\", \"method\"}" + Got(l));
        return;
    }
    for (const auto& [key, value] : l.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "argument") {
            ctx.Error(field, "unknown key '" + key + "' in a listener");
            return;
        }
    }
    if (!l.contains("target") || !l.contains("component") || !l.contains("method") ||
        !l["component"].is_string() || !l["method"].is_string()) {
        ctx.Error(field, "a listener needs \"target\", \"component\" and \"method\"");
        return;
    }
    const ScopeNode* node = ResolveChecked(l["target"], ctx, field);
    if (!node)
        return;
    const std::string& target = l["target"].get_ref<const std::string&>();
    const std::string& type = l["component"].get_ref<const std::string&>();
    const std::string& method = l["method"].get_ref<const std::string&>();
    const ComponentTypeDesc* desc = nullptr;
    for (const ComponentTypeDesc* c : node->components) {
        if (c->name == type)
            desc = c;
    }
    if (!desc && std::find(node->unknownTypes.begin(), node->unknownTypes.end(), type) !=
                     node->unknownTypes.end()) {
        ctx.failed = true;
        return;
    }
    if (!desc) {
        ctx.Error(field, "object '" + target + "' has no component '" + type + "'");
        return;
    }
    const MethodDesc* m = desc->FindMethod(method);
    if (!m) {
        ctx.Error(field, "component '" + type + "' has no method '" + method + "'");
        return;
    }
    const bool has = l.contains("argument");
    // With no argument the reference is bound to the listener itself, just to have something to
    // refer to. Each case that reads it tests has first.
    const Json& a = has ? l["argument"] : l;
    const std::string call = "method '" + method + "'";
    // A method that takes an argument must be given one of its kind. A method that takes none
    // refuses the key altogether, even with the value null.
    switch (m->argument) {
        case FieldKind::Bool:
            if (!has || !a.is_boolean())
                ctx.Error(field, call + " takes a bool argument" + (has ? Got(a) : ""));
            return;
        case FieldKind::Int:
            if (!has || !AsInt(a))
                ctx.Error(field, call + " takes an int argument" + (has ? Got(a) : ""));
            return;
        case FieldKind::Float:
            if (!has || !AsFloat(a))
                ctx.Error(field, call + " takes a number argument" + (has ? Got(a) : ""));
            return;
        case FieldKind::String:
            if (!has || !a.is_string())
                ctx.Error(field, call + " takes a string argument" + (has ? Got(a) : ""));
            return;
        default:
            if (has)
                ctx.Error(field, call + " takes no argument");
            return;
    }
}

}  // namespace

void CheckScope::Add(const std::string& path, ScopeNode node) {
    // The first object at a path keeps its node, and a later one only marks that node as
    // ambiguous. Two siblings named "Cone" are therefore no error until a reference names them.
    auto [it, inserted] = own_.try_emplace(path);
    if (inserted) {
        it->second.node = std::move(node);
        it->second.order = added_;
    } else {
        it->second.node.ambiguous = true;
    }
    // Uses draw from the same counter in AddUse, so the numbers give one order across objects and
    // uses. Find depends on that to tell which came first.
    ++added_;
}

void CheckScope::AddUse(const std::string& path, const CheckScope& inner,
                        std::string_view innerRoot) {
    // Only the address of the inner scope is kept, so that scope has to outlive this one. Several
    // uses may stand at one path, and Find visits them all.
    uses_.emplace(path, Use{&inner, innerRoot, added_++});
}

CheckScope::Found CheckScope::Find(std::string_view path) const {
    // Every place the path was given: as an object of this file, and inside each use at the
    // path or above it. The first given is the one read; more than one is ambiguous.
    Found first;
    std::size_t firstOrder = 0;
    int places = 0;
    const auto consider = [&](Found found, std::size_t order) {
        if (!found.node)
            return;
        // Places are not visited in the order they were added, so the smallest order number
        // decides, not the first visit.
        if (places == 0 || order < firstOrder) {
            first = found;
            firstOrder = order;
        }
        ++places;
    };
    if (auto it = own_.find(path); it != own_.end())
        consider({&it->second.node, it->second.node.ambiguous}, it->second.order);
    if (!uses_.empty()) {
        // Tries every leading part of the path as a use. For "Level/Cone/Tip" these are "Level",
        // "Level/Cone" and the whole path. If "Level/Cone" is a use whose template root is "Base",
        // the rest "/Tip" is joined to it and "Base/Tip" is sought in the inner scope, which may
        // hold uses of its own.
        for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
            const std::string_view usePath = path.substr(0, end);
            const auto [from, to] = uses_.equal_range(usePath);
            for (auto it = from; it != to; ++it) {
                const Use& use = it->second;
                std::string inside(use.innerRoot);
                inside += path.substr(usePath.size());
                consider(use.inner->Find(inside), use.order);
            }
            if (end == std::string_view::npos)
                break;
        }
    }
    // With a single place, an ambiguity found inside it has already come along in first and is
    // kept.
    if (places > 1)
        first.ambiguous = true;
    return first;
}

std::optional<Vector3> ReadVector3(const Json& value) {
    return AsVector3(value);
}

void CheckContext::Error(const std::string& field, const std::string& message) const {
    // With where "object 'Door'" and field "speed" the line begins "object 'Door', field 'speed':
    // ". An empty where or field leaves out its part along with the comma.
    std::string line = where;
    if (!field.empty())
        line += (line.empty() ? "" : ", ") + std::string("field '") + field + "'";
    errors.push_back(line + ": " + message);
}

void CheckFields(const std::vector<FieldDesc>& fields, const Json& values, CheckContext& ctx,
                 const std::string& prefix) {
    // The prefix is empty at the top level and otherwise ends in a dot, which is cut for the
    // message: "waves[0]." is shown as "waves[0]".
    if (!values.is_object()) {
        ctx.Error(prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1),
                  "expected an object of field values" + Got(values));
        return;
    }
    for (const auto& [key, value] : values.items()) {
        const FieldDesc* found = nullptr;
        for (const FieldDesc& f : fields) {
            if (f.name == key)
                found = &f;
        }
        if (!found) {
            std::string known;
            for (const FieldDesc& f : fields)
                known += (known.empty() ? "" : ", ") + f.name;
            ctx.Error(prefix + key, "no such field" + (known.empty() ? std::string(" (it has none)")
                                                                     : " (fields: " + known + ")"));
            // Carries on with the next key, so one pass reports every unknown field as well as the
            // faults in the known ones.
            continue;
        }
        // A top-level field is named by its key as it stands, without a copy.
        if (prefix.empty())
            CheckValue(*found->type, value, ctx, key);
        else
            CheckValue(*found->type, value, ctx, prefix + key);
    }
}

// Nothing is written or converted for later use here, only reported. Field names grow on the way
// down: entry 2 of "waves" is "waves[2]", and its sub-field "count" is reported as
// "waves[2].count".
void CheckValue(const TypeDesc& t, const Json& v, CheckContext& ctx, const std::string& field) {
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean())
                ctx.Error(field, "expected true or false" + Got(v));
            return;
        case FieldKind::Int:
            // The two faults get different messages: 2.5 is not an integer at all, while
            // 3000000000 is one that does not fit in 32 bits.
            if (!v.is_number_integer())
                ctx.Error(field, "expected an integer" + Got(v));
            else if (!AsInt(v))
                ctx.Error(field, "integer out of range (32-bit)" + Got(v));
            return;
        case FieldKind::Float:
            if (!AsFloat(v))
                ctx.Error(field, "expected a number" + Got(v));
            return;
        case FieldKind::String:
            if (!v.is_string())
                ctx.Error(field, "expected a string" + Got(v));
            return;
        case FieldKind::Vector3:
            if (!AsVector3(v))
                ctx.Error(field, "expected [x, y, z]" + Got(v));
            return;
        case FieldKind::Color:
            if (!AsColor(v))
                ctx.Error(field, "expected [r, g, b, a] or \"#rrggbb[aa]\"" + Got(v));
            return;
        case FieldKind::Enum:
            if (!v.is_string())
                ctx.Error(field, "expected one of " + EnumNames(t) + Got(v));
            else if (!EnumValue(t, v.get_ref<const std::string&>()))
                ctx.Error(field, "'" + v.get<std::string>() + "' is not a value of '" + t.name +
                                     "' (values: " + EnumNames(t) + ")");
            return;
        case FieldKind::List:
            if (!v.is_array()) {
                ctx.Error(field, "expected a list" + Got(v));
                return;
            }
            for (std::size_t i = 0; i < v.size(); ++i)
                CheckValue(*t.element, v[i], ctx, field + "[" + std::to_string(i) + "]");
            return;
        case FieldKind::Record:
            CheckFields(t.fields, v, ctx, field + ".");
            return;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
            // Null is accepted here for every kind of reference. Whether the field may stay empty
            // is decided by FindUnsetRequired.
            if (!v.is_null())
                ResolveChecked(v, ctx, field);
            return;
        case FieldKind::ComponentRef:
            if (!v.is_null())
                CheckComponentRef(t, v, ctx, field);
            return;
        case FieldKind::TemplateRef:
            if (v.is_null())
                return;
            // checkTemplate returns the reason for a refusal as text, and an empty string means
            // that the path is accepted. checkAsset below follows the same rule.
            if (!v.is_string()) {
                ctx.Error(field, "expected a template file path" + Got(v));
            } else if (!ctx.checkTemplate) {
                ctx.Error(field, "a data asset cannot refer to templates");
            } else if (std::string why = ctx.checkTemplate(v.get_ref<const std::string&>());
                       !why.empty()) {
                ctx.Error(field, why);
            }
            return;
        case FieldKind::AssetRef:
            if (v.is_null())
                return;
            if (!v.is_string()) {
                ctx.Error(field, "expected an asset path" + Got(v));
            } else if (std::string why = ctx.checkAsset(v.get_ref<const std::string&>(), t);
                       !why.empty()) {
                ctx.Error(field, why);
            }
            return;
        case FieldKind::Event:
            // A listener names its target by object path, so without a scope there is nothing that
            // it could be resolved against.
            if (!ctx.scope) {
                ctx.Error(field, "a data asset cannot have event listeners");
                return;
            }
            if (!v.is_array()) {
                ctx.Error(field, "expected a list of listeners" + Got(v));
                return;
            }
            for (std::size_t i = 0; i < v.size(); ++i)
                CheckListener(v[i], ctx, field + "[" + std::to_string(i) + "]");
            return;
    }
}

// --- Required fields ----------------------------------------------------------------------

namespace {

bool IsReference(FieldKind k) {
    return k == FieldKind::ObjectRef || k == FieldKind::TransformRef ||
           k == FieldKind::ComponentRef || k == FieldKind::TemplateRef || k == FieldKind::AssetRef;
}

constexpr const char* kUnsetReference = "a required reference is not set";
constexpr const char* kEmptyList = "a required list is empty";
constexpr const char* kEmptyText = "a required text is empty";

// A value is either the file's JSON or, where the file says nothing, the code default in
// memory; both are walked the same way.
struct ValueAt {
    // As the value of one field, json decides when it is set and memory is read otherwise. As the
    // owner of fields both may be set: the JSON is asked first and memory supplies the keys it
    // lacks.
    const Json* json = nullptr;
    const void* memory = nullptr;
};

void FindUnsetIn(const TypeDesc& t, ValueAt v, bool required, const std::string& field,
                 std::vector<UnsetRequired>& out);

// Chooses the source of each field separately, so one record can mix values from the file with
// code defaults. A non-empty onlyField limits the walk to that one field.
void FindUnsetInFields(const std::vector<FieldDesc>& fields, ValueAt owner,
                       const std::string& prefix, const std::string& onlyField,
                       std::vector<UnsetRequired>& out) {
    for (const FieldDesc& f : fields) {
        if (!onlyField.empty() && f.name != onlyField)
            continue;
        // Only a required field, or a list or record that may hold one, can be unset: the
        // others are passed by without building their names.
        if (!f.required && f.type->kind != FieldKind::List && f.type->kind != FieldKind::Record)
            continue;
        ValueAt v;
        // A key given as null still counts as given: the null itself is judged, and a non-null
        // code default does not stand in for it.
        if (owner.json && owner.json->is_object() && owner.json->contains(f.name)) {
            v.json = &(*owner.json)[f.name];
        } else if (owner.memory) {
            v.memory = f.address(const_cast<void*>(owner.memory));
        } else {
            continue;  // neither given nor known: nothing to check
        }
        FindUnsetIn(*f.type, v, f.required, prefix + f.name, out);
    }
}

void FindUnsetIn(const TypeDesc& t, ValueAt v, bool required, const std::string& field,
                 std::vector<UnsetRequired>& out) {
    // References are settled before the switch, since all five kinds share one test: null in the
    // JSON, or a null pointer read through getRef.
    if (IsReference(t.kind)) {
        const bool unset = v.json ? v.json->is_null() : t.getRef(v.memory) == nullptr;
        if (required && unset)
            out.push_back({field, kUnsetReference});
        return;
    }
    switch (t.kind) {
        case FieldKind::String: {
            // A JSON value that is not a string is not called empty, because a wrong type is for
            // CheckValue to report.
            const bool empty =
                v.json ? v.json->is_string() && v.json->get_ref<const std::string&>().empty()
                       : static_cast<const std::string*>(v.memory)->empty();
            if (required && empty)
                out.push_back({field, kEmptyText});
            return;
        }
        case FieldKind::List: {
            if (v.json && !v.json->is_array())
                return;
            // The cast only satisfies the list accessors; the walk reads the defaults and does not
            // change them.
            void* memory = const_cast<void*>(v.memory);
            const std::size_t n = v.json ? v.json->size() : t.listSize(memory);
            // An empty required list gives one line for the list itself, as there are no entries
            // to name.
            if (required && n == 0) {
                out.push_back({field, kEmptyList});
                return;
            }
            // The entries of a required list of references are required too; records inside
            // any list are looked into for their own required fields.
            const bool entriesRequired = required && IsReference(t.element->kind);
            const bool nested =
                t.element->kind == FieldKind::Record || t.element->kind == FieldKind::List;
            // Entries that are plain values, such as numbers or texts, have no required state of
            // their own, so the walk over them is skipped.
            if (!entriesRequired && !nested)
                return;
            // For a required list of references "targets" holding ["Door", null], the second entry
            // is reported as "targets[1]".
            for (std::size_t i = 0; i < n; ++i) {
                ValueAt e;
                if (v.json)
                    e.json = &(*v.json)[i];
                else
                    e.memory = t.listAt(memory, i);
                FindUnsetIn(*t.element, e, entriesRequired, field + "[" + std::to_string(i) + "]",
                            out);
            }
            return;
        }
        case FieldKind::Record:
            if (v.json && !v.json->is_object())
                return;
            // Sub-fields the file leaves out keep the record's code defaults.
            FindUnsetInFields(t.fields, {v.json, v.json ? t.defaults.get() : v.memory}, field + ".",
                              "", out);
            return;
        // The remaining kinds, such as numbers, colors, enums and events, are not judged here even
        // when the field is marked as required.
        default:
            return;
    }
}

}  // namespace

// Null values means that the file says nothing, so only the defaults are judged; with null
// defaults, fields that the file leaves out are passed over. onlyField applies to the top level
// alone, because the step into a record passes an empty filter and so looks at all of its
// sub-fields.
std::vector<UnsetRequired> FindUnsetRequired(const std::vector<FieldDesc>& fields,
                                             const Json* values, const void* defaults,
                                             const std::string& onlyField) {
    std::vector<UnsetRequired> out;
    FindUnsetInFields(fields, {values, defaults}, "", onlyField, out);
    return out;
}

// --- Applying checked values --------------------------------------------------------------

namespace {

// A path's first name and what follows its slash; false for a path that ends in a slash
// ("A/"), since no object has an empty name.
bool SplitFirst(std::string_view path, std::string_view& name, std::string_view& after) {
    // "A/B/C" splits into "A" and "B/C", and "A" into "A" and nothing. Refusing "A/" matters
    // because an empty rest means that the object has been reached, so "A/" would otherwise find
    // A.
    const std::size_t slash = path.find('/');
    name = path.substr(0, slash);
    after = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return slash == std::string_view::npos || !after.empty();
}

// The first object below `t`, depth first in sibling order, at the rest of a path.
GameObject* FindBelow(const Transform& t, std::string_view rest) {
    // Nothing is left of the path, so this transform belongs to the object sought.
    if (rest.empty())
        return &t.gameObject();
    std::string_view name, after;
    if (!SplitFirst(rest, name, after))
        return nullptr;
    // A name that matches is not final. If "Arm" occurs twice and only the second has a child
    // "Hand", the search for "Arm/Hand" fails below the first and goes on to the second.
    for (const Transform* child : t.children()) {
        if (child->gameObject().name() != name)
            continue;
        if (GameObject* found = FindBelow(*child, after))
            return found;
    }
    return nullptr;
}

}  // namespace

GameObject* BuiltScope::Find(std::string_view path) const {
    std::string_view name, after;
    if (!SplitFirst(path, name, after))
        return nullptr;
    // Roots are matched by the name stored beside them, not by the object's current name; the
    // names of objects further down are read from the objects. As below a root, a later root of
    // the same name is tried when the first lacks the rest.
    for (const auto& [rootName, root] : roots) {
        if (rootName != name)
            continue;
        if (GameObject* found = FindBelow(root->transform(), after))
            return found;
    }
    return nullptr;
}

namespace {

// Never returns null, which lets callers use the result at once. A path that passed the check has
// to exist here, so a miss means that checking and building disagree and is thrown as a logic
// error instead of a content error.
GameObject* Resolve(const Json& path, ApplyContext& ctx) {
    const std::string& p = path.get_ref<const std::string&>();
    if (GameObject* found = ctx.scope->Find(p))
        return found;
    throw std::logic_error("object '" + p + "' was referred to but not built");
}

Component* FindNamed(const GameObject& o, const ComponentRegistry& r, const std::string& name) {
    // With two components of one type on an object, the first in component order is returned. The
    // object keeps ownership.
    for (const auto& c : o.components()) {
        if (r.TypeNameOf(*c) == name)
            return c.get();
    }
    return nullptr;
}

void ApplyValue(const TypeDesc& t, const Json& v, void* target, ApplyContext& ctx);

// Turns a listener that passed CheckListener into a live one. The component, its description and
// the method are used without null tests, because that check has shown each of them to exist.
Listener MakeListener(const Json& l, ApplyContext& ctx) {
    const std::string& type = l["component"].get_ref<const std::string&>();
    Component* c = FindNamed(*Resolve(l["target"], ctx), ctx.registry, type);
    const MethodDesc* m =
        ctx.registry.FindComponent(type)->FindMethod(l["method"].get_ref<const std::string&>());
    Listener out{Ref<Component>(c), m->invoke, {}};
    if (l.contains("argument")) {
        const Json& a = l["argument"];
        // The method's declared kind picks the conversion, not the JSON type: the number 2 becomes
        // a float for a Float method and a 32-bit integer for an Int one.
        switch (m->argument) {
            case FieldKind::Bool:
                out.argument = a.get<bool>();
                break;
            case FieldKind::Int:
                out.argument = *AsInt(a);
                break;
            case FieldKind::Float:
                out.argument = *AsFloat(a);
                break;
            case FieldKind::String:
                out.argument = a.get<std::string>();
                break;
            default:
                break;
        }
    }
    return out;
}

// Writes one value into the memory at target, which must hold an object of the type that t
// describes, since most cases cast the pointer directly. The optionals are dereferenced unguarded,
// so a value that CheckValue refuses must not get here.
void ApplyValue(const TypeDesc& t, const Json& v, void* target, ApplyContext& ctx) {
    switch (t.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(target) = v.get<bool>();
            return;
        case FieldKind::Int:
            *static_cast<std::int32_t*>(target) = *AsInt(v);
            return;
        case FieldKind::Float:
            *static_cast<float*>(target) = *AsFloat(v);
            return;
        case FieldKind::String:
            *static_cast<std::string*>(target) = v.get_ref<const std::string&>();
            return;
        case FieldKind::Vector3:
            *static_cast<Vector3*>(target) = *AsVector3(v);
            return;
        case FieldKind::Color:
            *static_cast<Color*>(target) = *AsColor(v);
            return;
        case FieldKind::Enum:
            // The name is turned into its number first, and setEnum stores it, as the enum's real
            // type is not known here.
            t.setEnum(target, *EnumValue(t, v.get_ref<const std::string&>()));
            return;
        case FieldKind::List:
            t.listResize(target, 0);  // a list in the file replaces the default list
            // Growing from nothing gives new entries. If old ones stayed, a record that omits a
            // sub-field would keep the value of the default entry at the same index.
            t.listResize(target, v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                ApplyValue(*t.element, v[i], t.listAt(target, i), ctx);
            return;
        case FieldKind::Record:
            // The record is filled in place, so sub-fields that the file omits keep the values
            // already there.
            ApplyFields(t.fields, v, target, ctx);
            return;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
            // Both kinds pass the object itself to setRef, which leaves storing it in the right
            // form to the type's description.
            t.setRef(target, v.is_null() ? nullptr : Resolve(v, ctx));
            return;
        case FieldKind::ComponentRef: {
            if (v.is_null()) {
                t.setRef(target, nullptr);
                return;
            }
            Component* found = nullptr;
            if (v.is_object()) {
                found = FindNamed(*Resolve(v["object"], ctx), ctx.registry,
                                  v["component"].get_ref<const std::string&>());
            } else {
                // Takes the first component that fits, in the object's component order. A file
                // that means a later one has to use the form that names the component.
                for (const auto& c : Resolve(v, ctx)->components()) {
                    if (t.accepts(c.get())) {
                        found = c.get();
                        break;
                    }
                }
            }
            t.setRef(target, found);
            return;
        }
        case FieldKind::TemplateRef:
            t.setRef(target,
                     v.is_null() ? nullptr : ctx.templateRoot(v.get_ref<const std::string&>()));
            return;
        case FieldKind::AssetRef:
            t.setRef(target, v.is_null() ? nullptr : ctx.asset(v.get_ref<const std::string&>(), t));
            return;
        case FieldKind::Event: {
            std::vector<Listener> listeners;
            // All listeners are built before the event is cleared, so an exception from a target
            // that cannot be resolved leaves the event as it was.
            for (const Json& l : v)
                listeners.push_back(MakeListener(l, ctx));
            // Listeners in an override replace those of the template.
            static_cast<DesignerEvent*>(target)->Clear();
            // Goes through the context instead of subscribing directly, which leaves it to the
            // caller how the listeners are recorded.
            ctx.wire(*static_cast<DesignerEvent*>(target), std::move(listeners));
            return;
        }
    }
}

}  // namespace

// Writes only the fields that the JSON names. The rest of the owner is left alone, so it keeps its
// code defaults, or the values of an earlier call when an override is applied on top of a
// template.
void ApplyFields(const std::vector<FieldDesc>& fields, const Json& values, void* owner,
                 ApplyContext& ctx) {
    for (const auto& [key, value] : values.items()) {
        for (const FieldDesc& f : fields) {
            // A key that matches no field is passed over in silence here, as CheckFields has the
            // task of reporting it.
            if (f.name == key) {
                ApplyValue(*f.type, value, f.address(owner), ctx);
                break;
            }
        }
    }
}

}  // namespace Vintrel::Host

#pragma once
// A scene or template file after checking: its object tree with the component values still
// as JSON (they are applied when the objects are built), and every object path that a
// reference in the file may name.

#include <memory>
#include <string>
#include <vector>

#include "core/Vector3.h"
#include "host/Description.h"
#include "host/scenefile/FieldValues.h"
#include "host/scenefile/Json.h"

namespace Vintrel::Host {

struct FileSpec;

struct ComponentSpec {
    const ComponentTypeDesc* type = nullptr;
    bool enabled = true;
    const Json* fields = nullptr;  // null: every field keeps its code default
};

// Field values for one component of an object inside a template use.
struct OverrideSpec {
    std::string path;  // below the use's root, "" for the root itself
    const ComponentTypeDesc* type = nullptr;
    const Json* fields = nullptr;
};

struct NodeSpec {
    std::string name;  // for a template use: its own name or the template root's
    bool active = true;
    Vector3 position{};
    Vector3 rotation{};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<NodeSpec> children;
    // A template use: the template's tree, renamed, posed and overridden as below.
    std::shared_ptr<const FileSpec> templateFile;
    bool setsActive = false, setsPosition = false, setsRotation = false, setsScale = false;
    std::vector<OverrideSpec> overrides;
};

// A required field that a template file leaves unset. A use of the template may still set it
// through an override; a template that code instantiates (a TemplateRef) cannot.
struct UnsetField {
    std::string objectPath;  // below the template's root; "" for the root itself
    const ComponentTypeDesc* type = nullptr;
    std::string topField;  // the described field that an override would set
    std::string message;   // the error line, naming the file and the object that leave it unset
};

struct FileSpec {
    std::string path;     // as referenced: "templates/cone.json"
    std::string display;  // as shown in messages: "content/templates/cone.json"
    bool isTemplate = false;
    std::string sceneName;                 // the file's "name", or "" to use its stem
    std::shared_ptr<const Json> document;  // owns the JSON the checked objects point into
    std::vector<NodeSpec> roots;           // exactly one for a template
    CheckScope scope;
    std::vector<UnsetField> unsetRequired;  // templates only: what its uses must set
    // The objects that building the file makes, each template use counted with all of its
    // template's objects; at most kMostObjectsPerFile.
    std::size_t objects = 0;
};

}  // namespace Vintrel::Host

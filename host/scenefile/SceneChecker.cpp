/*
 * Turns the JSON of a scene or template file into a FileSpec, or into messages in errors_ and a
 * null result. Check works in passes: ReadNode builds the node tree and the scope of object paths,
 * CheckNodeFields checks field values against that finished scope, and CollectUnset lists required
 * fields nobody set. A template use or a field that names a template leads through ResolveTemplate
 * back into Check, so files nest. chain_ holds the files being checked at that moment and exposes
 * cycles, while staged_, notTemplate_ and failedWhy_ remember the answer for each path.
 */
#include "host/scenefile/SceneChecker.h"

#include <algorithm>

#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/SceneFiles.h"

namespace Vintrel::Host {

// Working state of a single Check call. It lives on that call's stack and refers to the FileSpec
// being built, so nested checks of other files do not mix with it.
struct SceneChecker::FileState {
    FileSpec& fileSpec;
    // Something in the file is wrong for a reason reported elsewhere (a broken template).
    bool failed = false;
};

namespace {

bool OneOf(const std::string& key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : std::string(sep)) + p;
    return out;
}

}  // namespace

// Returns null when this file, or a file checked on its behalf, added an error. The early returns
// come before the push on chain_, which keeps every push paired with the pop near the end.
std::shared_ptr<FileSpec> SceneChecker::Check(const std::string& path, const std::string& display,
                                              std::shared_ptr<const Json> document, Expect expect) {
    const std::size_t errorsBefore = errors_.size();
    auto fileSpec = std::make_shared<FileSpec>();
    fileSpec->path = path;
    fileSpec->display = display;
    // The specs keep raw pointers to "fields" and override values inside this document, so the
    // FileSpec has to share its ownership.
    fileSpec->document = document;
    const Json& doc = *document;
    FileState file{*fileSpec};
    if (!doc.is_object()) {
        errors_.push_back(display +
                          ": expected an object with \"objects\" (a scene) or "
                          "\"template\" (a template)");
        return nullptr;
    }
    // The "template" key alone decides the kind. A file with both "template" and "objects" counts
    // as a template, and "objects" is then reported as an unknown key.
    fileSpec->isTemplate = doc.contains("template");
    if (expect == Expect::Template && !fileSpec->isTemplate) {
        errors_.push_back(display + ": not a template file (it has no \"template\" object)");
        return nullptr;
    }
    if (expect == Expect::Scene && fileSpec->isTemplate) {
        errors_.push_back(display + ": a template file, not a scene (it has no \"objects\" list)");
        return nullptr;
    }
    for (const auto& [key, value] : doc.items()) {
        if (fileSpec->isTemplate ? key != "template" : !OneOf(key, {"name", "objects"})) {
            errors_.push_back(display + ": unknown key '" + key + "'" +
                              (fileSpec->isTemplate ? " (a template file has only \"template\")"
                                                    : " (a scene has \"name\" and \"objects\")"));
        }
    }
    // Noted only for the outermost file. Files that ResolveTemplate adds further down the chain
    // are templates by then, so the first entry is the only one that can be a scene.
    if (chain_.empty())
        chainStartsWithTemplate_ = fileSpec->isTemplate;
    // Has to happen before the nodes are read, because ReadNode resolves template uses, and a use
    // that leads back to this file is recognised by finding its path here.
    chain_.push_back(path);
    if (fileSpec->isTemplate) {
        // The root is read with an empty parent path, so every path in a template's scope begins
        // with the root's name. The override lookup in ReadNode relies on this.
        fileSpec->roots.emplace_back();
        ReadNode(doc["template"], "", fileSpec->roots.back(), file);
    } else {
        if (doc.contains("name")) {
            if (doc["name"].is_string() && !doc["name"].get_ref<const std::string&>().empty())
                fileSpec->sceneName = doc["name"].get<std::string>();
            else
                errors_.push_back(display + ": \"name\" must be a non-empty string, got " +
                                  Quote(doc["name"]));
        }
        if (!doc.contains("objects") || !doc["objects"].is_array()) {
            errors_.push_back(display + ": a scene needs an \"objects\" list");
        } else {
            for (const Json& o : doc["objects"]) {
                fileSpec->roots.emplace_back();
                ReadNode(o, "", fileSpec->roots.back(), file);
            }
        }
    }
    // References may name any object of the file, so values are checked once all are known.
    for (const NodeSpec& root : fileSpec->roots)
        CheckNodeFields(root, root.name, file);
    // A template's unset required fields wait for its uses, which may set them; a scene's
    // are errors now.
    std::vector<UnsetField> unset;
    for (const NodeSpec& root : fileSpec->roots)
        CollectUnset(root, "", root.name, file, unset);
    // A template hands its list on to its uses. For a scene, Report can return false without
    // adding a message because the same one was given before, so the failure is also noted in
    // file.failed.
    if (fileSpec->isTemplate)
        fileSpec->unsetRequired = std::move(unset);
    else if (!Report(unset))
        file.failed = true;
    chain_.pop_back();
    // Both tests are needed: the error count catches new messages, and file.failed catches a
    // broken template whose messages were already given before this check began.
    if (errors_.size() != errorsBefore || file.failed)
        return nullptr;
    return fileSpec;
}

// Adds each message once over the life of the checker, since several uses of one template bring
// the same text. The result tells whether the list was empty, not whether something new was said,
// so a repeated problem still counts as a failure.
bool SceneChecker::Report(const std::vector<UnsetField>& unset) {
    for (const UnsetField& u : unset) {
        if (reported_.insert(u.message).second)
            errors_.push_back(u.message);
    }
    return unset.empty();
}

// Finds the checked template for a path, checking it now if needed. On a null result, a filled
// `why` is for the caller to report, while an empty one means the template's own errors are
// already in errors_. The remembered answers are asked before the disk is read, so a template used
// a hundred times is read and checked once.
std::shared_ptr<const FileSpec> SceneChecker::ResolveTemplate(const std::string& path,
                                                              std::string& why,
                                                              std::string_view user) {
    if (auto committed = files_.CommittedTemplate(path))
        return committed;
    const auto notTemplate = [&](const std::string& is) {
        notTemplate_[path] = is;
        why = "'" + path + "' is " + is + "; " + std::string(user) + " expects a template (.json)";
        return nullptr;
    };
    if (auto it = notTemplate_.find(path); it != notTemplate_.end())
        return notTemplate(it->second);
    // Only a ".json" path is ever staged, so a use seen before is answered before its path is
    // taken apart.
    if (auto it = staged_.find(path); it != staged_.end()) {
        if (!it->second)
            why = failedWhy_[path];
        return it->second;
    }
    if (std::filesystem::path(path).extension() != ".json")
        return notTemplate(files_.assets().KindOf(path));
    // Tested before reading, as the recursion would otherwise not end. With a, b and c in the
    // chain and c using b, the copy starts at b and the message reads "b -> c -> b". Nothing is
    // stored for the path here, because its own check is still running and will store the result.
    if (std::find(chain_.begin(), chain_.end(), path) != chain_.end()) {
        std::vector<std::string> cycle(std::find(chain_.begin(), chain_.end(), path), chain_.end());
        cycle.push_back(path);
        why = "template cycle: " + Join(cycle, " -> ");
        return nullptr;
    }
    std::string error;
    std::string display;
    std::shared_ptr<const Json> doc = files_.ReadDocument(path, error, &display);
    if (!doc) {
        why = "template '" + path + "' did not load: " + error;
        failedWhy_[path] = why;
        // A null entry means "tried and failed". The reason is kept beside it, so each later use
        // repeats the message without reading the file again.
        staged_[path] = nullptr;
        return nullptr;
    }
    // A scene or a data asset named as a template: the naming file is wrong, not this one.
    if (doc->is_object() && !doc->contains("template") &&
        (doc->contains("objects") || doc->contains("type")))
        return notTemplate(ContentKindOf(*doc));
    // While this runs the path stands in chain_ but not yet in staged_; the result is staged only
    // once the check has returned.
    std::shared_ptr<const FileSpec> fileSpec = Check(path, display, doc, Expect::Template);
    staged_[path] = fileSpec;
    if (!fileSpec && doc->is_object()) {
        // The root's name, so that a use's path (and references below it) stays recognisable.
        const auto t = doc->find("template");
        if (t != doc->end() && t->is_object()) {
            const auto n = t->find("name");
            if (n != t->end() && n->is_string())
                failedRootName_[path] = n->get<std::string>();
        }
    }
    // Its own errors are reported at the template: a use adds nothing to them.
    if (!fileSpec)
        failedWhy_[path] = "";
    return fileSpec;
}

// For a template named by a field and not used as a node. No overrides can fill its required
// fields there, so those still unset are reported at once. In that case `why` stays as the caller
// passed it, and the null result is the only sign.
std::shared_ptr<const FileSpec> SceneChecker::ResolveSpawnedTemplate(const std::string& path,
                                                                     std::string& why) {
    std::shared_ptr<const FileSpec> fileSpec = ResolveTemplate(path, why, "the field");
    if (fileSpec && !Report(fileSpec->unsetRequired))
        return nullptr;
    return fileSpec;
}

void SceneChecker::AddToScope(const std::string& path, ScopeNode node, FileState& file) {
    file.fileSpec.scope.Add(path, std::move(node));
}

// Reads one object and its subtree into `out` and enters it in the file's scope. Values inside
// "fields" and "overrides" are only pointed to here, since they may refer to objects further down
// the file. A mistake in a key or value is reported and reading goes on, so one run shows many
// mistakes; without a usable name or template the object is left out of the scope.
void SceneChecker::ReadNode(const Json& j, const std::string& parentPath, NodeSpec& out,
                            FileState& file) {
    const std::string& display = file.fileSpec.display;
    if (file.fileSpec.objects > kMostObjectsPerFile)
        return;  // said once; the rest of the file is not read
    // The object's place in words, built only for a message.
    const auto under = [&] {
        return parentPath.empty() ? std::string() : " under '" + parentPath + "'";
    };
    if (!j.is_object()) {
        errors_.push_back(display + ": an object" + under() + " must be a JSON object, got " +
                          Quote(j));
        return;
    }
    const bool isUse = j.contains("template");
    std::shared_ptr<const FileSpec> used;
    if (j.contains("name")) {
        // A '/' is refused because it separates names in object paths: a child called "a/b" could
        // not be told from b below a.
        if (j["name"].is_string() && !j["name"].get_ref<const std::string&>().empty() &&
            j["name"].get_ref<const std::string&>().find('/') == std::string::npos) {
            out.name = j["name"].get<std::string>();
        } else {
            errors_.push_back(display + ": an object" + under() +
                              " has a bad \"name\" (a non-empty string without '/'), got " +
                              Quote(j["name"]));
            return;
        }
    } else if (!isUse) {
        errors_.push_back(display + ": an object" + under() + " has no \"name\"");
        return;
    }
    std::string templatePath;
    std::string why;
    if (isUse) {
        if (!j["template"].is_string()) {
            errors_.push_back(display + ": an object" + under() +
                              " has a bad \"template\" (a file path), got " + Quote(j["template"]));
            return;
        }
        templatePath = j["template"].get<std::string>();
        // Resolved before the path is built, because the name may come from the template. The
        // order is the use's own name, the template root's name, the root name remembered from a
        // failed template, and last the file's stem, so "props/crate.json" gives "crate".
        used = ResolveTemplate(templatePath, why);
        if (used && out.name.empty())
            out.name = used->roots.front().name;
        if (auto it = failedRootName_.find(templatePath);
            !used && out.name.empty() && it != failedRootName_.end())
            out.name = it->second;
        if (out.name.empty())
            out.name = std::filesystem::path(templatePath).stem().string();
    }
    const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    const auto where = [&] { return display + ": object '" + path + "'"; };
    if (isUse && !used) {
        if (!why.empty())
            errors_.push_back(where() + ", template '" + templatePath + "': " + why);
        // Needed even when a message was added above: with an empty `why` this is all that keeps
        // the file from passing.
        file.failed = true;
        // References into the use would only repeat that the template is broken.
        ScopeNode broken;
        broken.broken = true;
        AddToScope(path, std::move(broken), file);
        return;
    }
    // Counts what will be made, not what is written: three uses of a 40-object template add 120.
    // Once past the limit the count stays there, and the test at the top of ReadNode then skips
    // the remaining objects.
    file.fileSpec.objects += isUse ? used->objects : 1;
    if (file.fileSpec.objects > kMostObjectsPerFile) {
        errors_.push_back(display + ": more than " + std::to_string(kMostObjectsPerFile) +
                          " objects by object '" + path +
                          "' (a template use counts every object of its template); a scene or "
                          "template may make at most " +
                          std::to_string(kMostObjectsPerFile) + ": split it");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        const bool known = isUse ? OneOf(key, {"name", "template", "active", "position", "rotation",
                                               "scale", "overrides"})
                                 : OneOf(key, {"name", "active", "position", "rotation", "scale",
                                               "components", "children"});
        if (!known) {
            errors_.push_back(where() + ": unknown key '" + key + "'" +
                              (isUse && (key == "components" || key == "children")
                                   ? " (a template use changes its template through "
                                     "\"overrides\")"
                                   : ""));
        }
    }
    if (j.contains("active")) {
        out.setsActive = true;
        if (j["active"].is_boolean())
            out.active = j["active"].get<bool>();
        else
            errors_.push_back(where() + ", \"active\": expected true or false, got " +
                              Quote(j["active"]));
    }
    // The three vectors share one rule, so each is given as its key, the place for the value and
    // the flag that records its presence. An absent key leaves both untouched.
    for (auto [key, target, flag] : {std::tuple{"position", &out.position, &out.setsPosition},
                                     std::tuple{"rotation", &out.rotation, &out.setsRotation},
                                     std::tuple{"scale", &out.scale, &out.setsScale}}) {
        if (!j.contains(key))
            continue;
        *flag = true;
        if (auto v = ReadVector3(j[key]))
            *target = *v;
        else
            errors_.push_back(where() + ", \"" + key + "\": expected [x, y, z], got " +
                              Quote(j[key]));
    }

    if (isUse) {
        out.templateFile = used;
        const std::string& rootName = used->roots.front().name;
        // Makes the template's objects findable below this use's path. The root name is passed
        // along because the template's own paths start with it, whereas here the use's name stands
        // in its place.
        file.fileSpec.scope.AddUse(path, used->scope, rootName);
        if (!j.contains("overrides"))
            return;
        const Json& overrides = j["overrides"];
        if (!overrides.is_object()) {
            errors_.push_back(where() +
                              ", \"overrides\": expected an object keyed by child path, "
                              "got " +
                              Quote(overrides));
            return;
        }
        for (const auto& [childPath, byType] : overrides.items()) {
            // The same object has two names. With root "Tank", a use at "Army/Boss" and the key
            // "Turret/Gun", `inner` is "Tank/Turret/Gun" for the template's scope and `target` is
            // "Army/Boss/Turret/Gun" for messages. An empty key means the root itself.
            const std::string inner = childPath.empty() ? rootName : rootName + "/" + childPath;
            const std::string target = childPath.empty() ? path : path + "/" + childPath;
            const CheckScope::Found node = used->scope.Find(inner);
            if (!node.node) {
                errors_.push_back(display + ": object '" + target + "': template '" + templatePath +
                                  "' has no object '" + childPath + "'");
                continue;
            }
            if (!byType.is_object()) {
                errors_.push_back(display + ": object '" + target +
                                  "': overrides must be an object keyed by component type, got " +
                                  Quote(byType));
                continue;
            }
            for (const auto& [typeName, fields] : byType.items()) {
                const ComponentTypeDesc* type = nullptr;
                for (const ComponentTypeDesc* c : node.node->components) {
                    if (c->name == typeName)
                        type = c;
                }
                if (!type) {
                    errors_.push_back(display + ": object '" + target + "': template '" +
                                      templatePath + "' has no component '" + typeName + "' there");
                    continue;
                }
                // Keeps a pointer into the document, not a copy. The value need not be an object
                // at this point; CheckNodeFields passes it on to CheckFields, and CollectUnset
                // skips it if it is not one.
                out.overrides.push_back({childPath, type, &fields});
            }
        }
        // A use has no components or children of its own; if such keys are present, they were
        // reported above.
        return;
    }

    ScopeNode scopeNode;
    if (j.contains("components")) {
        const Json& components = j["components"];
        if (!components.is_array()) {
            errors_.push_back(where() + ", \"components\": expected a list, got " +
                              Quote(components));
        } else {
            out.components.reserve(components.size());
            for (const Json& c : components) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    errors_.push_back(where() + ": a component needs a \"type\", got " + Quote(c));
                    continue;
                }
                const std::string& typeName = c["type"].get_ref<const std::string&>();
                const ComponentTypeDesc* type = files_.registry().FindComponent(typeName);
                if (!type) {
                    errors_.push_back(where() + ": unknown component type '" + typeName + "'");
                    scopeNode.unknownTypes.push_back(typeName);
                    continue;
                }
                // Only a mistake needs the component's place in words.
                const auto at = [&] { return where() + ", component '" + typeName + "'"; };
                ComponentSpec fileSpec{type};
                for (const auto& [key, value] : c.items()) {
                    if (key == "enabled") {
                        if (value.is_boolean())
                            fileSpec.enabled = value.get<bool>();
                        else
                            errors_.push_back(at() + ", \"enabled\": expected true or false, got " +
                                              Quote(value));
                    } else if (key == "fields") {
                        // Without this key the pointer stays null: CheckNodeFields then has
                        // nothing to check, and CollectUnset still looks for the required fields
                        // of the type.
                        fileSpec.fields = &value;
                    } else if (key != "type") {
                        errors_.push_back(at() + ": unknown key '" + key +
                                          "' (a component has \"type\", \"enabled\" and "
                                          "\"fields\")");
                    }
                }
                out.components.push_back(fileSpec);
                scopeNode.components.push_back(type);
            }
        }
    }
    AddToScope(path, std::move(scopeNode), file);
    if (j.contains("children")) {
        const Json& children = j["children"];
        if (!children.is_array()) {
            errors_.push_back(where() + ", \"children\": expected a list, got " + Quote(children));
            return;
        }
        out.children.reserve(children.size());
        for (const Json& c : children) {
            // The slot is made first and filled through back(). The recursion grows only the
            // child's own lists, so the reference stays valid while the subtree is read.
            out.children.emplace_back();
            ReadNode(c, path, out.children.back(), file);
        }
    }
}

// The second pass, run when the scope holds every object of the file, so a field may refer to an
// object that comes later in the text. It does not enter the nodes of a used template, which were
// checked with their own file; of a use, only the overrides are looked at.
void SceneChecker::CheckNodeFields(const NodeSpec& node, const std::string& path, FileState& file) {
    CheckContext ctx{files_.registry(), errors_, ""};
    ctx.scope = &file.fileSpec.scope;
    // Answers with an empty string when there is nothing to report, otherwise with the message. A
    // template that failed with its errors already given sets ctx.failed instead. The lambda is
    // stored in ctx and captures it by reference, so ctx must stay in this frame and not be copied
    // out.
    ctx.checkTemplate = [this, &ctx](const std::string& p) -> std::string {
        // A template may name itself (a spawner of its own kind): references are not uses.
        if (std::find(chain_.begin(), chain_.end(), p) != chain_.end()) {
            // A file still being checked must be caught here, as ResolveTemplate would call it a
            // cycle. Only the first file of the chain can be a scene, and a scene cannot be
            // spawned, so that case gets a message of its own.
            return p == chain_.front() && !chainStartsWithTemplate_
                       ? "'" + p + "' is a scene; the field expects a template (.json)"
                       : "";
        }
        std::string why;
        if (!ResolveSpawnedTemplate(p, why) && why.empty())
            ctx.failed = true;
        return why;
    };
    ctx.checkAsset = [this](const std::string& p, const TypeDesc& t) {
        return files_.assets().Check(p, t);
    };
    ctx.prototype = [this](const ComponentTypeDesc& t) { return files_.Prototype(t); };
    const std::string& display = file.fileSpec.display;
    if (node.templateFile) {
        for (const OverrideSpec& o : node.overrides) {
            ctx.where = display + ": object '" + (o.path.empty() ? path : path + "/" + o.path) +
                        "', component '" + o.type->name + "'";
            CheckFields(o.type->fields, *o.fields, ctx);
        }
        return;
    }
    for (const ComponentSpec& c : node.components) {
        if (!c.fields)
            continue;
        ctx.where = display + ": object '" + path + "', component '" + c.type->name + "'";
        CheckFields(c.type->fields, *c.fields, ctx);
    }
    if (ctx.failed)
        file.failed = true;
    for (const NodeSpec& child : node.children)
        CheckNodeFields(child, path + "/" + child.name, file);
}

namespace {

// Joins two paths of which either may be empty, the empty one standing for the root: "" and "Arm"
// give "Arm", "Arm" and "" give "Arm", "Arm" and "Hand" give "Arm/Hand".
std::string Below(const std::string& base, const std::string& path) {
    if (base.empty())
        return path;
    return path.empty() ? base : base + "/" + path;
}

}  // namespace

// Walks the tree with two paths: `relativePath` counts from the file's root, which is "" itself,
// and is what overrides are matched against, while `path` includes the root's name and serves the
// messages. In a scene every root starts with "", which does no harm, as a scene's list goes only
// to Report and that reads the messages alone.
void SceneChecker::CollectUnset(const NodeSpec& node, const std::string& relativePath,
                                const std::string& path, FileState& file,
                                std::vector<UnsetField>& out) {
    const std::string& display = file.fileSpec.display;
    auto add = [&](const std::string& objectRelative, const std::string& objectPath,
                   const ComponentTypeDesc* type, const UnsetRequired& u) {
        // Overrides are keyed by whole fields, so the path is cut at its first '.' or '[':
        // "waves[2].count" gives "waves". A name with neither is taken whole.
        const std::string top = u.field.substr(0, u.field.find_first_of(".["));
        out.push_back({objectRelative, type, top,
                       display + ": object '" + objectPath + "', component '" + type->name +
                           "', field '" + u.field + "': " + u.reason});
    };
    if (!node.templateFile) {
        for (const ComponentSpec& c : node.components) {
            for (const UnsetRequired& u :
                 FindUnsetRequired(c.type->fields, c.fields, files_.Prototype(*c.type)))
                add(relativePath, path, c.type, u);
        }
        for (const NodeSpec& child : node.children)
            CollectUnset(child, Below(relativePath, child.name), path + "/" + child.name, file,
                         out);
        return;
    }
    // A template use: the template's unset fields, less those that this use's overrides set;
    // a field an override names is judged by the override alone.
    auto overridden = [&](const UnsetField& u) {
        for (const OverrideSpec& o : node.overrides) {
            if (o.path == u.objectPath && o.type == u.type && o.fields->is_object() &&
                o.fields->contains(u.topField))
                return true;
        }
        return false;
    };
    for (const UnsetField& u : node.templateFile->unsetRequired) {
        if (overridden(u))
            continue;
        // Only the path is rebased: "Gun" in a template used at "Turret" becomes "Turret/Gun", so
        // a use further out can still override it. The message keeps naming the template's own
        // file and object, which makes it equal for every use and lets Report give it once.
        UnsetField moved = u;
        moved.objectPath = Below(relativePath, u.objectPath);
        out.push_back(std::move(moved));
    }
    for (const OverrideSpec& o : node.overrides) {
        if (!o.fields->is_object())
            continue;
        for (const auto& [key, value] : o.fields->items()) {
            // Passing the key looks at just the field this override sets. A gap inside it, such as
            // a new list entry without a required value, is therefore reported under this use's
            // path and not the template's.
            for (const UnsetRequired& u :
                 FindUnsetRequired(o.type->fields, o.fields, files_.Prototype(*o.type), key))
                add(Below(relativePath, o.path), Below(path, o.path), o.type, u);
        }
    }
}

}  // namespace Vintrel::Host

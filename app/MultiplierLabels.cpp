/*
 * Builds a scene or template file into a tree of objects and compares each multiplier point's name
 * and label with its value. Check starts Expand, which reads a file and calls ExpandNode for its
 * objects; a template use leads back into Expand for the template's file. Beside the merged
 * values, the tree records which of them the checked file sets and where in its JSON a change
 * belongs. Walk then goes through the finished tree, uses those marks to decide which breaks are
 * this file's to report, and gathers messages with their edits. Nothing is written here.
 */
#include "app/MultiplierLabels.h"

#include <algorithm>
#include <optional>
#include <set>

#include "finish/MultiplierPoint.h"

namespace Vintrel::App {

using Host::Json;
using Pointer = Json::json_pointer;

namespace {
constexpr const char* kPointType = "Vintrel.Gameplay.MultiplierPoint";
constexpr const char* kLabelType = "Vintrel.Host.Ui.TextLabel";

// Keeps empty parts: "A/B" gives "A" and "B", while an empty path gives one empty part rather than
// none.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        parts.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return parts;
}

// A root has no parent path and gets no leading slash, so the result has the same form as the
// "A/B" paths in reference fields and can be compared with them directly.
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}
}  // namespace

// One object with its templates already merged in. Values and their origin are kept apart:
// `fields` holds what the object ends up with, while `local` and the Local flags tell what the
// file being expanded sets itself.
struct MultiplierLabels::Node {
    struct Part {
        std::string type;
        Json fields = Json::object();
        Pointer fieldsAt;             // where this file writes the component's fields
        std::set<std::string> local;  // fields this file sets
        // The point's label, as a path below the point ("" is the point itself), when a
        // multiplierText reference names one inside the point.
        std::optional<std::string> labelBelow;
        bool labelOutside = false;  // the reference names an object outside the point
        // True when this file sets multiplierText, even to null; a reference that came with a
        // template leaves it false.
        bool labelLocal = false;
    };
    std::string name;
    std::optional<Pointer> nameAt;  // where this file sets the name, if it can
    bool nameLocal = false;
    std::vector<Part> parts;
    std::vector<Node> children;

    // Names must match exactly, and `from` counts the parts already used. Among siblings of the
    // same name only the first is searched, and a part with no match gives null.
    Node* Find(const std::vector<std::string>& path, std::size_t from = 0) {
        if (from == path.size())
            return this;
        for (Node& c : children) {
            if (c.name == path[from])
                return c.Find(path, from + 1);
        }
        return nullptr;
    }
    Part* PartOf(std::string_view type) {
        for (Part& p : parts) {
            if (p.type == type)
                return &p;
        }
        return nullptr;
    }
    // Everything came from a template: nothing of it is this file's, and the use's overrides
    // are where this file changes it. `below` is the path from the use's root.
    void Inherit(const Pointer& use, const std::string& below) {
        // Names inside a template cannot be changed through a use, so they lose their position;
        // ExpandNode gives one back to the root alone.
        nameAt.reset();
        nameLocal = false;
        for (Part& p : parts) {
            // `below` goes in as a single pointer token, slashes included, because overrides are
            // keyed by the whole path: a label at "Row/Label" below the root is found under the
            // one key "Row/Label". The position may not exist in the file yet.
            p.fieldsAt = use / "overrides" / below / p.type;
            p.local.clear();
            p.labelLocal = false;
        }
        for (Node& c : children)
            c.Inherit(use, Join(below, c.name));
    }
    // Depth first, the point itself left out.
    Node* FirstLabelBelow() {
        // Each child is tried before its own children, and its whole subtree before the next
        // sibling.
        for (Node& c : children) {
            if (c.PartOf(kLabelType))
                return &c;
            if (Node* n = c.FirstLabelBelow())
                return n;
        }
        return nullptr;
    }
};

namespace {
// The object path of a reference field's value: "A/B", or {"object": "A/B", ...}.
std::optional<std::string> ReferencePath(const Json& v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_object() && v.contains("object") && v["object"].is_string())
        return v["object"].get<std::string>();
    return std::nullopt;
}

// Turns the multiplierText references that this file sets into paths below their point.
void ResolveLabels(MultiplierLabels::Node& n, const std::string& path) {
    // References are written as full paths from the file's root, but are kept relative to the
    // point. A template's result thus stays valid when a use gives the root another name or places
    // it deeper. For the point "Row/MultiplierPoint (2)", the target "Row/MultiplierPoint
    // (2)/Label" is kept as "Label".
    const std::string here = Join(path, n.name);
    for (auto& p : n.parts) {
        if (p.type != kPointType || !p.local.contains("multiplierText"))
            continue;
        p.labelLocal = true;
        // Drops what the template resolved; otherwise an override that sets the reference to null
        // would still lead to the template's label.
        p.labelBelow.reset();
        p.labelOutside = false;
        const auto target = ReferencePath(p.fields["multiplierText"]);
        if (!target)
            continue;  // none: the first label among the children
        if (*target == here)
            p.labelBelow = "";
        else if (target->starts_with(here + "/"))
            p.labelBelow = target->substr(here.size() + 1);
        else
            p.labelOutside = true;
    }
    for (auto& c : n.children)
        ResolveLabels(c, here);
}
}  // namespace

MultiplierLabels::Node MultiplierLabels::ExpandNode(const Json& j, const Pointer& at,
                                                    std::vector<std::string>& chain) {
    Node n;
    if (j.contains("template") && j["template"].is_string()) {
        std::vector<Node> roots = Expand(j["template"].get<std::string>(), chain);
        // A use needs exactly one root object. A cycle, an unreadable file or a scene with several
        // objects leaves an empty node, in which there is nothing to check.
        if (roots.size() != 1)
            return n;
        n = std::move(roots[0]);
        // Must come before the name and overrides are applied: it clears the local marks that
        // those steps set.
        n.Inherit(at, "");
        // Set even when the use gives no name, so that a use which overrides only the value can
        // still be given a fitting name here.
        n.nameAt = at / "name";
        if (j.contains("name") && j["name"].is_string()) {
            n.name = j["name"].get<std::string>();
            n.nameLocal = true;
        }
        if (j.contains("overrides") && j["overrides"].is_object()) {
            for (const auto& [below, types] : j["overrides"].items()) {
                // An empty key means the use's root. It is handled apart because SplitPath would
                // turn it into a search for a child with an empty name.
                Node* target = below.empty() ? &n : n.Find(SplitPath(below));
                if (!target || !types.is_object())
                    continue;
                for (const auto& [type, fields] : types.items()) {
                    Node::Part* part = target->PartOf(type);
                    if (!part || !fields.is_object())
                        continue;
                    for (const auto& [field, value] : fields.items()) {
                        // Overrides replace single fields; the template's other fields stay and
                        // are not marked as local.
                        part->fields[field] = value;
                        part->local.insert(field);
                    }
                }
            }
        }
        return n;
    }
    if (j.contains("name") && j["name"].is_string())
        n.name = j["name"].get<std::string>();
    n.nameAt = at / "name";
    // Holds for a missing name too: a nameless point is reported here, and the edit points to
    // where its name belongs.
    n.nameLocal = true;
    if (j.contains("components") && j["components"].is_array()) {
        for (std::size_t i = 0; i < j["components"].size(); ++i) {
            const Json& c = j["components"][i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                continue;
            Node::Part part;
            part.type = c["type"].get<std::string>();
            // Uses the index in the JSON array, not in `parts`, since skipped entries would make
            // the two differ.
            part.fieldsAt = at / "components" / i / "fields";
            if (c.contains("fields") && c["fields"].is_object()) {
                part.fields = c["fields"];
                for (const auto& [field, value] : part.fields.items())
                    part.local.insert(field);
            }
            n.parts.push_back(std::move(part));
        }
    }
    if (j.contains("children") && j["children"].is_array()) {
        for (std::size_t i = 0; i < j["children"].size(); ++i)
            n.children.push_back(ExpandNode(j["children"][i], at / "children" / i, chain));
    }
    return n;
}

std::vector<MultiplierLabels::Node> MultiplierLabels::Expand(const std::string& path,
                                                             std::vector<std::string>& chain) {
    // A template cycle is the level checker's to report; here it only ends the walk.
    if (std::find(chain.begin(), chain.end(), path) != chain.end())
        return {};
    std::string error;
    const auto doc = files_.ReadDocument(path, error);
    if (!doc || !doc->is_object())
        return {};
    // Every early return comes before this push, so each push has its pop. Popping lets two
    // siblings use the same template; only nesting counts as a cycle.
    chain.push_back(path);
    std::vector<Node> roots;
    if (doc->contains("template")) {
        roots.push_back(ExpandNode((*doc)["template"], Pointer("/template"), chain));
    } else if (doc->contains("objects") && (*doc)["objects"].is_array()) {
        for (std::size_t i = 0; i < (*doc)["objects"].size(); ++i)
            roots.push_back(ExpandNode((*doc)["objects"][i], Pointer("/objects") / i, chain));
    }
    chain.pop_back();
    // Runs before the objects go back to a calling ExpandNode, while their paths still start with
    // this file's own root names.
    for (Node& r : roots)
        ResolveLabels(r, "");
    return roots;
}

namespace {
// Every string of the document that is the object path `from` or a path below it, and the
// same with `to` in its place: the references that a rename must carry along. Names
// themselves are left alone.
void CarryReferences(const Json& j, const Pointer& at, const std::string& from,
                     const std::string& to, std::vector<std::pair<Pointer, Json>>& edits) {
    if (j.is_string()) {
        // The slash in the prefix test keeps a rename of "Row" from touching "Rows/A". When
        // "Row/MultiplierPoint (2)" becomes "Row/MultiplierPoint (3)", "Row/MultiplierPoint
        // (2)/Label" keeps its "/Label" ending.
        const std::string& s = j.get_ref<const std::string&>();
        if (s == from)
            edits.emplace_back(at, to);
        else if (s.starts_with(from + "/"))
            edits.emplace_back(at, to + s.substr(from.size()));
    } else if (j.is_object()) {
        // Only values are rewritten; keys merely form the position of an edit.
        for (const auto& [key, value] : j.items()) {
            // An object's own name is no reference; nor is a template use's file.
            if (key != "name" && !(key == "template" && value.is_string()))
                CarryReferences(value, at / key, from, to, edits);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            CarryReferences(j[i], at / i, from, to, edits);
    }
}

// Visits parents before children and builds each object's full path on the way. `document` is the
// file's raw JSON, not the merged tree, so that the positions of carried references are valid in
// that file.
struct Walk {
    const Json& document;
    std::string display;
    std::vector<AuthoringFinding> findings;

    void Visit(MultiplierLabels::Node& n, const std::string& parentPath) {
        const std::string here = Join(parentPath, n.name);
        for (auto& part : n.parts) {
            if (part.type == kPointType)
                CheckPoint(n, part, here);
        }
        for (auto& c : n.children)
            Visit(c, here);
    }

    void CheckPoint(MultiplierLabels::Node& point, MultiplierLabels::Node::Part& part,
                    const std::string& path) {
        using Gameplay::MultiplierPoint;
        // A point without the field counts as having the value 1.
        const Json& v =
            part.fields.contains("multiplierValue") ? part.fields["multiplierValue"] : Json(1);
        if (!v.is_number())
            return;  // the level checker names a value of the wrong kind
        const float value = v.get<float>();
        const bool valueLocal = part.local.contains("multiplierValue");

        // Stays null when the reference leaves the point or its target is not found. A missing or
        // null reference falls back to the first label below the point.
        MultiplierLabels::Node* label = nullptr;
        if (part.labelBelow)
            label = point.Find(SplitPath(*part.labelBelow));
        else if (!part.labelOutside && !part.fields.contains("multiplierText"))
            label = point.FirstLabelBelow();
        else if (!part.labelOutside && part.fields["multiplierText"].is_null())
            label = point.FirstLabelBelow();
        // An object that is named by the reference but has no label component counts as no label.
        MultiplierLabels::Node::Part* text = label ? label->PartOf(kLabelType) : nullptr;
        const bool labelLocal = part.labelLocal || (text && text->local.contains("text"));
        // Each break is reported by the file that sets one of its sides; a file that only
        // brings in a template leaves the template's own breaks to the template file.
        const bool nameRule = point.nameLocal || valueLocal;
        // A local value makes this file answer for both sides: if a use overrides only the value,
        // from 2 to 3, the template's name and label both stop fitting.
        const bool labelRule = labelLocal || valueLocal;
        if (!nameRule && !labelRule)
            return;

        const std::string where =
            display + ": object '" + path + "', component '" + kPointType + "': ";
        // Drops the leading "x" of the label, so messages write the number just as the label does.
        const std::string number = MultiplierPoint::LabelFor(value).substr(1);
        if (valueLocal &&
            (value < MultiplierPoint::kMinMultiplier || value > MultiplierPoint::kMaxMultiplier)) {
            // Has no edits, and the name and label checks still follow with the same value.
            findings.push_back({where + "multiplierValue " + number + " is outside 1 to 10", {}});
        }
        const std::string wantedName = MultiplierPoint::NameFor(value);
        if (nameRule && point.name != wantedName) {
            AuthoringFinding f{where + "named '" + point.name + "', but multiplierValue " + number +
                                   " wants '" + wantedName + "'",
                               {}};
            if (point.nameAt) {
                f.edits.emplace_back(*point.nameAt, wantedName);
                // Only the last part of the path changes: with the value 3, "Row/MultiplierPoint
                // (2)" becomes "Row/MultiplierPoint (3)". A root object has no slash, so its new
                // name is the whole path.
                const std::size_t slash = path.rfind('/');
                const std::string renamed = slash == std::string::npos
                                                ? wantedName
                                                : path.substr(0, slash + 1) + wantedName;
                // Without this, a multiplierText that names the point's own label by full path
                // would lose it through the rename.
                CarryReferences(document, Pointer(), path, renamed, f.edits);
            } else {
                f.message += " (rename it in its template)";
            }
            findings.push_back(std::move(f));
        }
        if (!labelRule) {
            // the label is the template's, and so is its report
        } else if (part.labelOutside) {
            findings.push_back({where + "multiplierText names an object outside the point; give "
                                        "the point its own label",
                                {}});
        } else if (!text) {
            findings.push_back({where +
                                    "no text label for the multiplier (set multiplierText, or "
                                    "give the point a child with a " +
                                    kLabelType + ")",
                                {}});
        } else {
            const std::string wantedLabel = MultiplierPoint::LabelFor(value);
            // A text that is missing or not a string reads as empty, and so is reported as a
            // mismatch.
            const std::string reads =
                text->fields.contains("text") && text->fields["text"].is_string()
                    ? text->fields["text"].get<std::string>()
                    : std::string();
            if (reads != wantedLabel) {
                // For a label from a template, fieldsAt lies in the use's overrides, so the edit
                // changes this file and leaves the template as it is.
                findings.push_back({where + "its label reads \"" + reads +
                                        "\", but multiplierValue " + number + " wants \"" +
                                        wantedLabel + "\"",
                                    {{text->fieldsAt / "text", wantedLabel}}});
            }
        }
    }
};
}  // namespace

std::vector<AuthoringFinding> MultiplierLabels::Check(const std::string& path) {
    std::string error;
    const auto doc = files_.ReadDocument(path, error);
    if (!doc || !doc->is_object())
        return {};
    std::vector<std::string> chain;
    std::vector<Node> roots = Expand(path, chain);
    // Walk keeps a reference to the document, so `doc` must live until the visits are over.
    Walk walk{*doc, files_.Display(path), {}};
    for (Node& r : roots)
        walk.Visit(r, "");
    // A member of a local object is not moved on return by itself; without std::move the list
    // would be copied.
    return std::move(walk.findings);
}

}  // namespace Vintrel::App

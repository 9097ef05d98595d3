#pragma once
// The authoring rule of multiplier points: a point's label reads "x{0}" and its object is
// named "MultiplierPoint ({0})", both with the point's multiplierValue. The game never rewrites
// them at run time, so level files must keep them in step; `vintrel levels check` reports a
// point that breaks the rule and `--fix` rewrites the file so that it holds.
//
// The check reads a file as it will be built: template uses bring in their template's objects
// with the use's name and overrides applied. A point is reported by the file that sets one of
// its name, value or label (a scene that only places a row of points leaves them to the row's
// template file).

#include <string>
#include <utility>
#include <vector>

#include "host/scenefile/Json.h"
#include "host/scenefile/SceneFiles.h"

namespace Vintrel::App {

struct AuthoringFinding {
    std::string message;  // "content/...: object 'Row/MultiplierPoint (2)', ...: label reads ..."
    // The changes to the file's JSON that mend it; empty when this file cannot (a point inside a
    // template whose name only the template sets).
    std::vector<std::pair<Host::Json::json_pointer, Host::Json>> edits;
};

class MultiplierLabels {
public:
    explicit MultiplierLabels(const Host::SceneFiles& files) : files_(files) {}

    // Every break of the rule in one scene or template file (content path or as given); data
    // assets and unreadable files give none (the level checker reports those).
    std::vector<AuthoringFinding> Check(const std::string& path);

    struct Node;  // one object as the file builds it

private:
    std::vector<Node> Expand(const std::string& path, std::vector<std::string>& chain);
    Node ExpandNode(const Host::Json& j, const Host::Json::json_pointer& at,
                    std::vector<std::string>& chain);

    const Host::SceneFiles& files_;
};

}  // namespace Vintrel::App

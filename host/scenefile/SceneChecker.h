#pragma once
// Checks scene and template files against the component registry, collecting every message,
// and turns them into FileSpecs. Templates that a file uses are checked (once) on the way;
// the chain of files being checked is kept to report template cycles.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/scenefile/CheckedScene.h"

namespace Vintrel::Host {

class SceneFiles;

// Templates checked during one preparation: null for those that failed.
using StagedTemplates = std::unordered_map<std::string, std::shared_ptr<const FileSpec>>;

class SceneChecker {
public:
    enum class Expect { Any, Scene, Template };

    SceneChecker(SceneFiles& files, StagedTemplates& staged, std::vector<std::string>& errors)
        : files_(files), staged_(staged), errors_(errors) {}

    // The checked form of a parsed file, or null when messages were added.
    std::shared_ptr<FileSpec> Check(const std::string& path, const std::string& display,
                                    std::shared_ptr<const Json> document, Expect expect);

    // A template by content path: committed, staged, or read and checked now. On failure `why`
    // says what is wrong, or is empty when the template's own errors were reported already. A
    // file of another kind (a material, a scene) is the naming side's mistake: `why` says what
    // it is and that `user` ("a template use") expects a template.
    std::shared_ptr<const FileSpec> ResolveTemplate(const std::string& path, std::string& why,
                                                    std::string_view user = "a template use");
    // The same for a template that code instantiates as it is, named by a field: its required
    // fields that it leaves unset are reported too (no use can set them). Null when it cannot
    // be used.
    std::shared_ptr<const FileSpec> ResolveSpawnedTemplate(const std::string& path,
                                                           std::string& why);

private:
    struct FileState;
    void ReadNode(const Json& j, const std::string& parentPath, NodeSpec& out, FileState& file);
    void AddToScope(const std::string& path, ScopeNode node, FileState& file);
    void CheckNodeFields(const NodeSpec& node, const std::string& path, FileState& file);
    // Required fields that the node's tree leaves unset, by object path below `relativePath`.
    void CollectUnset(const NodeSpec& node, const std::string& relativePath,
                      const std::string& path, FileState& file, std::vector<UnsetField>& out);
    // Adds each message once per check; returns false when there were any.
    bool Report(const std::vector<UnsetField>& unset);

    SceneFiles& files_;
    StagedTemplates& staged_;
    std::vector<std::string>& errors_;
    std::vector<std::string> chain_;  // files being checked, outermost first
    bool chainStartsWithTemplate_ = false;
    // Why a staged template failed to load, for its later uses ("" when it has errors).
    std::unordered_map<std::string, std::string> failedWhy_;
    std::unordered_map<std::string, std::string> failedRootName_;  // of a template with errors
    // What a file named as a template is when it is not one ("a scene", "a material (.material)").
    std::unordered_map<std::string, std::string> notTemplate_;
    std::unordered_set<std::string> reported_;
};

}  // namespace Vintrel::Host

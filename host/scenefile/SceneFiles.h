#pragma once
// SceneFiles: the world's reader of scene and template files. A file is read, checked against
// the component registry (with every template it uses) and only then built, asleep, into a
// scene; a file with any mistake builds nothing. Templates are checked and built once per
// world into its template scene, where TemplateRef fields find them.
//
//     auto& files = world.AddService<SceneFiles>(world, registry, contentDir);
//     files.Build(*files.Prepare("scenes/level1.json"), scene);   // throws SceneFileError
//
// Paths are relative to the content folder ("scenes/level1.json"); a scene may also be given
// by an absolute path or one relative to the working directory. Also installs the world's
// reference remapper, so that Instantiate points copied references and designer-event
// listeners at the copies.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Description.h"
#include "host/World.h"
#include "host/WorldService.h"
#include "host/scenefile/AssetStore.h"
#include "host/scenefile/CheckedScene.h"
#include "host/scenefile/EventWiring.h"
#include "host/scenefile/SceneChecker.h"
#include "host/scenefile/SceneFileError.h"

namespace Vintrel::Host {

// A scene file that passed every check, with the templates it brought in.
struct PreparedScene {
    std::shared_ptr<const FileSpec> scene;
    StagedTemplates templates;
    // The scene's name: its "name", else the file's stem.
    std::string name() const;
};

// Reading, parsing and checking a scene in steps, so that a load can be spread over frames.
class ScenePreparation {
public:
    enum class Stage { Read, Parse, Check, Done };
    ScenePreparation(SceneFiles& files, std::string path);

    // Does the next step; true once done (good or failed).
    bool Advance();
    Stage stage() const { return stage_; }
    // When done: the prepared scene, or null with errors().
    std::shared_ptr<const PreparedScene> result() const { return result_; }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    SceneFiles& files_;
    std::string path_;
    std::string display_;
    std::string text_;
    std::shared_ptr<const Json> document_;
    std::shared_ptr<const PreparedScene> result_;
    std::vector<std::string> errors_;
    Stage stage_ = Stage::Read;
};

class SceneFiles : public WorldService {
public:
    // The registry must outlive the world. Messages show content paths after `displayPrefix`.
    SceneFiles(World& world, const ComponentRegistry& registry, std::filesystem::path contentRoot,
               std::string displayPrefix = "content/");
    ~SceneFiles() override;

    // Reads and checks a scene file. Throws SceneFileError with every message.
    std::shared_ptr<const PreparedScene> Prepare(std::string_view path);
    // Builds the prepared scene's objects, asleep, into `scene` (Activate wakes them); the
    // templates it brought in are kept for the world.
    void Build(const PreparedScene& prepared, Scene& scene);

    // Every message for a scene, template or data asset file; empty when it is good.
    std::vector<std::string> Check(std::string_view path);

    // A template's root in the template scene, checked and built on first use.
    // Throws SceneFileError.
    TemplateRef LoadTemplate(std::string_view path);

    AssetStore& assets() { return assets_; }
    const ComponentRegistry& registry() const { return registry_; }
    World& world() { return world_; }
    EventWiring& wiring() { return wiring_; }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }

    // --- For the checker and builder ---------------------------------------------------
    // The file for a path: content-relative first, else as given.
    std::filesystem::path Locate(std::string_view path) const;
    std::string Display(std::string_view path) const;
    // The text of a relative path's file in the content folder, when it is there and readable
    // within the size limit; nullopt leaves the path to Locate and the usual checks.
    std::optional<std::string> ReadInContent(std::string_view path) const;
    // The parsed file, or null with `error` set.
    // `display`, when given, is set to how messages name the file (Display's answer, known
    // from the read without a look at the path).
    std::shared_ptr<const Json> ReadDocument(std::string_view path, std::string& error,
                                             std::string* display = nullptr) const;
    std::shared_ptr<const FileSpec> CommittedTemplate(const std::string& path) const;
    GameObject* TemplateRoot(const std::string& path);
    const Component* Prototype(const ComponentTypeDesc& type);

private:
    void Commit(const StagedTemplates& templates);

    World& world_;
    const ComponentRegistry& registry_;
    std::filesystem::path contentRoot_;
    std::string displayPrefix_;
    AssetStore& assets_;
    EventWiring wiring_;
    std::unordered_map<std::string, std::shared_ptr<const FileSpec>> templates_;
    std::unordered_map<std::string, Ref<GameObject>> builtTemplates_;
    std::unordered_map<const ComponentTypeDesc*, std::unique_ptr<Component>> prototypes_;
};

}  // namespace Vintrel::Host

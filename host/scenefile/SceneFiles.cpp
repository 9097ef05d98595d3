/*
 * Turns scene and template files into objects in a world. A path is resolved, its text read and
 * parsed to JSON, and a SceneChecker turns that into a FileSpec, gathering the templates it uses
 * in a staged map. Build and LoadTemplate commit the staged templates to the world-wide map, then
 * hand the specs to a TreeBuilder. TemplateRoot finds specs only in that map, so committing has to
 * come before building. Prepare and Check leave the map as it was, so a file that fails there adds
 * nothing to it.
 */
#include "host/scenefile/SceneFiles.h"

#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/TreeBuilder.h"

namespace Vintrel::Host {

std::string PreparedScene::name() const {
    if (!scene->sceneName.empty())
        return scene->sceneName;
    // With no "name" in the file, "scenes/level1.json" gives "level1".
    return std::filesystem::path(scene->path).stem().string();
}

// --- Preparation in steps -----------------------------------------------------------------

ScenePreparation::ScenePreparation(SceneFiles& files, std::string path)
    : files_(files), path_(std::move(path)), display_(files.Display(path_)) {}

// Does one stage per call and returns false while more remain. A failure adds its message to
// errors_ and jumps straight to Done, leaving result_ null. Calls after Done change nothing and
// return true again.
bool ScenePreparation::Advance() {
    switch (stage_) {
        case Stage::Read: {
            // Tried first because one read settles the usual case. The existence and size checks
            // below run only when it yields nothing, and then give the exact reason or find the
            // file elsewhere.
            if (std::optional<std::string> text = files_.ReadInContent(path_)) {
                text_ = std::move(*text);
                stage_ = Stage::Parse;
                return false;
            }
            const std::filesystem::path file = files_.Locate(path_);
            if (!FileExists(file)) {
                errors_.push_back(display_ + ": no such scene file");
                stage_ = Stage::Done;
                return true;
            }
            if (const auto tooLarge = ContentFileTooLarge(file)) {
                errors_.push_back(display_ + ": " + *tooLarge);
                stage_ = Stage::Done;
                return true;
            }
            try {
                text_ = ReadFile(file);
            } catch (const std::exception& e) {
                errors_.push_back(display_ + ": " + e.what());
                stage_ = Stage::Done;
                return true;
            }
            stage_ = Stage::Parse;
            return false;
        }
        case Stage::Parse: {
            std::string error;
            std::optional<Json> doc = ParseJson(text_, error);
            text_.clear();
            if (!doc) {
                errors_.push_back(display_ + ": " + error);
                stage_ = Stage::Done;
                return true;
            }
            document_ = std::make_shared<const Json>(std::move(*doc));
            stage_ = Stage::Check;
            return false;
        }
        case Stage::Check: {
            auto prepared = std::make_shared<PreparedScene>();
            // The checker holds references to prepared->templates and errors_, so both fill up
            // while Check runs.
            SceneChecker checker(files_, prepared->templates, errors_);
            prepared->scene =
                checker.Check(path_, display_, document_, SceneChecker::Expect::Scene);
            // Both conditions must hold: a spec that comes back alongside messages is dropped, so
            // result_ is set only when errors_ is empty.
            if (prepared->scene && errors_.empty())
                result_ = std::move(prepared);
            stage_ = Stage::Done;
            return true;
        }
        case Stage::Done:
            return true;
    }
    return true;
}

// --- SceneFiles ---------------------------------------------------------------------------

namespace {

// Reuses the world's AssetStore if there is one. In that case the registry, root and prefix passed
// here are ignored.
AssetStore& StoreOf(World& world, const ComponentRegistry& registry,
                    const std::filesystem::path& root, const std::string& prefix) {
    if (AssetStore* existing = world.FindService<AssetStore>())
        return *existing;
    return world.AddService<AssetStore>(registry, root, prefix);
}

}  // namespace

// assets_ is initialised from the members contentRoot_ and displayPrefix_, since the parameters
// are already moved from by then. This relies on both being declared before assets_ in the class.
SceneFiles::SceneFiles(World& world, const ComponentRegistry& registry,
                       std::filesystem::path contentRoot, std::string displayPrefix)
    : world_(world),
      registry_(registry),
      contentRoot_(std::move(contentRoot)),
      displayPrefix_(std::move(displayPrefix)),
      assets_(StoreOf(world, registry, contentRoot_, displayPrefix_)) {
    // Both calls get the same clone map, so component references and event listeners are
    // redirected to the same copies.
    world_.SetReferenceRemapper([this](Component& copy, const CloneMap& map) {
        registry_.RemapReferences(copy, map);
        wiring_.Rewire(registry_, copy, map);
    });
    world_.SetHookErrorDetails([this](const Component& c, bool missingReference) {
        return registry_.HookErrorDetails(c, missingReference);
    });
}

// The two callbacks capture this, so they are cleared before the object goes away. The world must
// still be alive at this point.
SceneFiles::~SceneFiles() {
    world_.SetReferenceRemapper({});
    world_.SetHookErrorDetails({});
}

// The content folder wins when both places have the file. When neither has it, the content path is
// returned, so the result may name a file that does not exist.
std::filesystem::path SceneFiles::Locate(std::string_view path) const {
    const std::filesystem::path p(path);
    if (p.is_absolute())
        return p;
    const std::filesystem::path inContent = contentRoot_ / p;
    if (FileExists(inContent) || !FileExists(p))
        return inContent;
    return p;
}

std::string SceneFiles::Display(std::string_view path) const {
    const std::filesystem::path p(path);
    // The same test as in Locate, so that the prefix appears exactly when the content folder is
    // chosen. Change the two together.
    if (!p.is_absolute() && (FileExists(contentRoot_ / p) || !FileExists(p)))
        return displayPrefix_ + std::string(path);
    return std::string(path);
}

std::optional<std::string> SceneFiles::ReadInContent(std::string_view path) const {
    const std::filesystem::path p(path);
    if (p.is_absolute())
        return std::nullopt;
    // Where Locate would look first; a file found there is the one it picks.
    return ReadContentFile(contentRoot_ / p);
}

std::shared_ptr<const Json> SceneFiles::ReadDocument(std::string_view path, std::string& error,
                                                     std::string* display) const {
    if (std::optional<std::string> text = ReadInContent(path)) {
        // Read from the content folder: the name Display gives such a file.
        if (display)
            *display = displayPrefix_ + std::string(path);
        std::optional<Json> doc = ParseJson(*text, error);
        if (!doc) {
            error = Display(path) + ": " + error;
            return nullptr;
        }
        return std::make_shared<const Json>(std::move(*doc));
    }
    if (display)
        *display = Display(path);
    const std::filesystem::path file = Locate(path);
    if (!FileExists(file)) {
        // Check recognises this message by its opening words, so they must stay in step.
        error = "no such file " + Display(path);
        return nullptr;
    }
    if (const auto tooLarge = ContentFileTooLarge(file)) {
        error = Display(path) + ": " + *tooLarge;
        return nullptr;
    }
    std::string text;
    try {
        text = ReadFile(file);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    std::optional<Json> doc = ParseJson(text, error);
    if (!doc) {
        error = Display(path) + ": " + error;
        return nullptr;
    }
    return std::make_shared<const Json>(std::move(*doc));
}

std::shared_ptr<const PreparedScene> SceneFiles::Prepare(std::string_view path) {
    ScenePreparation preparation(*this, std::string(path));
    // Ends after at most three calls, one each for Read, Parse and Check.
    while (!preparation.Advance()) {
    }
    if (!preparation.result())
        throw SceneFileError(preparation.errors());
    return preparation.result();
}

// Failed templates are staged as null and skipped. A path already committed keeps its first spec,
// so later files share it.
void SceneFiles::Commit(const StagedTemplates& templates) {
    for (const auto& [path, fileSpec] : templates) {
        if (fileSpec)
            templates_.try_emplace(path, fileSpec);
    }
}

void SceneFiles::Build(const PreparedScene& prepared, Scene& scene) {
    Commit(prepared.templates);
    scene.SetPath(prepared.scene->path);
    TreeBuilder(*this, scene).BuildScene(*prepared.scene);
}

std::shared_ptr<const FileSpec> SceneFiles::CommittedTemplate(const std::string& path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

// Returns the built root if its Ref still yields an object, otherwise builds from the committed
// spec. An uncommitted path is a caller's mistake, hence logic_error and not SceneFileError.
GameObject* SceneFiles::TemplateRoot(const std::string& path) {
    if (auto it = builtTemplates_.find(path); it != builtTemplates_.end() && it->second)
        return it->second.get();
    const std::shared_ptr<const FileSpec> fileSpec = CommittedTemplate(path);
    if (!fileSpec)
        throw std::logic_error("template '" + path + "' was used before it was checked");
    // The root is recorded through the callback, during BuildTemplate, and replaces an entry whose
    // Ref has become empty.
    return &TreeBuilder(*this, world_.templateScene())
                .BuildTemplate(*fileSpec, [&](GameObject& root) { builtTemplates_[path] = &root; });
}

TemplateRef SceneFiles::LoadTemplate(std::string_view pathView) {
    const std::string path(pathView);
    if (!CommittedTemplate(path)) {
        StagedTemplates staged;
        std::vector<std::string> errors;
        SceneChecker checker(*this, staged, errors);
        std::string why;
        // Checking fills a local staged map, which is committed only after both throws below are
        // passed.
        const bool good = checker.ResolveSpawnedTemplate(path, why) != nullptr;
        if (!errors.empty())
            throw SceneFileError(std::move(errors));
        // Reached when the checker gave its reason in `why` and left errors empty. The fallback
        // text keeps the message from ending in nothing.
        if (!good)
            throw SceneFileError({Display(path) + ": " + (why.empty() ? "has errors" : why)});
        Commit(staged);
    }
    return TemplateRef(TemplateRoot(path));
}

// Creates one instance per type on first request and keeps it. The key is the description's
// address, so the same object must be passed each time to get the same instance.
const Component* SceneFiles::Prototype(const ComponentTypeDesc& type) {
    auto& slot = prototypes_[&type];
    if (!slot)
        slot = type.create();
    return slot.get();
}

std::vector<std::string> SceneFiles::Check(std::string_view pathView) {
    const std::string path(pathView);
    std::string error;
    std::shared_ptr<const Json> doc = ReadDocument(path, error);
    // Puts the path first, like other messages: "no such file content/a.json" becomes
    // "content/a.json: no such file".
    if (!doc)
        return {error.starts_with("no such file") ? Display(path) + ": no such file" : error};
    // An object with "type" but neither "objects" nor "template" goes to the asset store.
    // Everything else is checked as a scene or template.
    const bool isDataAsset = doc->is_object() && doc->contains("type") &&
                             !doc->contains("objects") && !doc->contains("template");
    if (isDataAsset)
        return assets_.CheckFile(path);
    // Staged templates are discarded on return, as only the messages are wanted.
    StagedTemplates staged;
    std::vector<std::string> errors;
    SceneChecker checker(*this, staged, errors);
    checker.Check(path, Display(path), doc, SceneChecker::Expect::Any);
    return errors;
}

}  // namespace Vintrel::Host

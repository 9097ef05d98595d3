/*
 * Turns a request for a scene into a prepared file and then a scene switch in the World, whose
 * callback has SceneFiles build the objects. Direct loads prepare the file within the call;
 * asynchronous ones queue an AsyncLoad that AfterCleanupPhase moves on by one step per call. On
 * both paths the switch is requested only after preparation has succeeded, so errors leave the
 * open scene alone. The callbacks capture this manager, which therefore has to outlive a pending
 * switch.
 */
#include "host/scenefile/SceneManager.h"

namespace Vintrel::Host {
namespace {

void LogAll(World& world, const std::vector<std::string>& messages) {
    for (const std::string& m : messages)
        world.LogError(m);
}

}  // namespace

SceneManager::SceneManager(SceneFiles& files, BuildList buildList)
    : files_(files), buildList_(std::move(buildList)) {}

int SceneManager::activeSceneBuildIndex() const {
    return files_.world().activeScene().buildIndex();
}

bool SceneManager::Switch(std::shared_ptr<const PreparedScene> prepared, int buildIndex) {
    // The name is taken before the call because prepared is moved into the callback, and arguments
    // are evaluated in no fixed order.
    const std::string name = prepared->name();
    files_.world().RequestSceneSwitch(name, buildIndex,
                                      [this, prepared = std::move(prepared)](World&, Scene& scene) {
                                          files_.Build(*prepared, scene);
                                      });
    // True means the switch was requested; the objects are built later, when the world runs the
    // callback.
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const std::string* path = buildList_.PathAt(buildIndex);
    if (!path) {
        files_.world().LogError("no scene with build index " + std::to_string(buildIndex) +
                                " (the build list has " + std::to_string(sceneCount()) + ")");
        return false;
    }
    try {
        // Prepare throws before Switch is reached, so a bad file requests nothing. Other exception
        // types pass through to the caller.
        return Switch(files_.Prepare(*path), buildIndex);
    } catch (const SceneFileError& e) {
        LogAll(files_.world(), e.messages());
        return false;
    }
}

bool SceneManager::LoadScene(std::string_view name) {
    const int index = buildList_.IndexOfName(name);
    // A listed scene wins over a screen of the same name.
    if (index >= 0)
        return LoadScene(index);
    if (const BuildListEntry* screen = buildList_.FindScreen(name))
        return LoadSceneFile(screen->path);
    files_.world().LogError("no scene named '" + std::string(name) + "' in the build list");
    return false;
}

bool SceneManager::LoadSceneFile(std::string_view path) {
    try {
        return Switch(files_.Prepare(path), buildList_.IndexOfPath(path));
    } catch (const SceneFileError& e) {
        LogAll(files_.world(), e.messages());
        return false;
    }
}

std::shared_ptr<const AsyncOperation> SceneManager::StartAsync(int buildIndex) {
    const std::string* path = buildList_.PathAt(buildIndex);
    if (!path) {
        files_.world().LogError("no scene with build index " + std::to_string(buildIndex) +
                                " (the build list has " + std::to_string(sceneCount()) + ")");
        return nullptr;
    }
    return StartAsync(*path, buildIndex);
}

std::shared_ptr<const AsyncOperation> SceneManager::StartAsync(const std::string& path,
                                                               int buildIndex) {
    auto load = std::make_unique<AsyncLoad>(
        AsyncLoad{std::make_shared<AsyncOperation>(), ScenePreparation(files_, path), buildIndex});
    // Copied before the load is moved into the list, since the moved-from pointer is null. The
    // caller shares ownership, so the operation can still be read after its load is erased.
    std::shared_ptr<const AsyncOperation> handle = load->operation;
    loads_.push_back(std::move(load));
    return handle;
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return StartAsync(buildIndex);
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = buildList_.IndexOfName(name);
    if (index >= 0)
        return StartAsync(index);
    if (const BuildListEntry* screen = buildList_.FindScreen(name))
        return StartAsync(screen->path, -1);
    files_.world().LogError("no scene named '" + std::string(name) + "' in the build list");
    return nullptr;
}

void SceneManager::AfterCleanupPhase(World& world) {
    for (auto& load : loads_) {
        AsyncOperation& op = *load->operation;
        if (op.isDone_)
            continue;
        if (load->switchRequested) {
            // Another switch took this one's place before it ran.
            if (!world.isSceneSwitchPending()) {
                op.failed_ = true;
                op.isDone_ = true;
            }
            continue;
        }
        const bool finished = load->preparation.Advance();
        if (!finished) {
            // The stage is the one still to come: Parse means the file has only been read,
            // anything else that it has been parsed as well.
            op.progress_ =
                load->preparation.stage() == ScenePreparation::Stage::Parse ? 0.3f : 0.6f;
            continue;
        }
        std::shared_ptr<const PreparedScene> prepared = load->preparation.result();
        if (!prepared) {
            LogAll(world, load->preparation.errors());
            op.failed_ = true;
            op.isDone_ = true;
            continue;
        }
        op.progress_ = 0.9f;
        load->switchRequested = true;
        std::shared_ptr<AsyncOperation> handle = load->operation;
        world.RequestSceneSwitch(prepared->name(), load->buildIndex,
                                 [this, prepared, handle](World&, Scene& scene) {
                                     files_.Build(*prepared, scene);
                                     handle->progress_ = 1;
                                     handle->isDone_ = true;
                                 });
    }
    // Done after the loop, because erasing inside it would invalidate the iteration. A load
    // completed by its callback is removed on the next pass.
    std::erase_if(loads_, [](const auto& l) { return l->operation->isDone_; });
}

}  // namespace Vintrel::Host

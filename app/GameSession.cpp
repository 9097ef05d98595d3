#include "app/GameSession.h"

#include <charconv>

#include "app/Components.h"
#include "host/Preferences.h"
#include "host/Storage.h"
#include "host/collision/PhysicsService.h"
#include "host/collision/ScreenRaycaster.h"
#include "host/input/ApplicationFocus.h"
#include "host/input/InputService.h"
#include "host/media/Register.h"
#include "host/platform/DataDirectory.h"
#include "host/platform/Files.h"
#include "host/scenefile/AssetStore.h"
#include "host/scenefile/BuildList.h"
#include "host/scenefile/SceneFiles.h"
#include "host/scenefile/SceneManager.h"
#include "host/sdk/LocalAnalyticsService.h"
#include "host/sdk/LocalAttributionService.h"
#include "host/sdk/LocalSocialService.h"
#include "host/ui/Notices.h"
#include "host/ui/Register.h"

namespace Vintrel::App {

GameSession::GameSession(SessionOptions options, Host::InputSource* input)
    : registry_(std::make_unique<Host::ComponentRegistry>()) {
    RegisterAllComponents(*registry_);
    dataDirectory_ = Host::ResolveDataDirectory(options.dataDirectory);
    log_ = std::make_unique<Host::Log>(Host::JoinPath(dataDirectory_, Host::kLogFileName),
                                       options.logToStandardError);
    world_ = std::make_unique<Host::World>(options.seed);
    Host::World& w = *world_;
    w.SetLogSink(
        [log = log_.get()](Host::LogLevel level, std::string_view m) { log->Write(level, m); });

    // Input first: the frame's touches and presses come before everything else.
    input_ = &w.AddService<Host::InputService>(input);
    raycaster_ = std::make_unique<Host::ScreenRaycaster>();
    input_->SetSceneRaycaster(raycaster_.get());
    // Whether the player can see the game: the window and touch scripts report it.
    w.AddService<Host::ApplicationFocus>();
    // The outside SDKs, in their offline form. The social one reads the hidden state that the
    // input phase has just taken in.
    w.AddServiceAs<Host::SocialService, Host::LocalSocialService>();
    w.AddServiceAs<Host::AnalyticsService, Host::LocalAnalyticsService>(
        w, Host::JoinPath(dataDirectory_, Host::kAnalyticsFileName));
    w.AddServiceAs<Host::AttributionService, Host::LocalAttributionService>();
    Host::AddUiServices(w);
    w.AddService<Host::PhysicsService>();
    Host::AddMediaServices(w, *registry_);
    w.AddService<Host::Storage>(dataDirectory_);
    w.AddService<Host::ComponentTypes>(*registry_);
    // A store that cannot be written keeps the records in memory; the player is told once, on
    // screen and in the log, and the store tries again at the next write or scene load.
    auto& notices = w.AddService<Host::Notices>(w);
    Host::PreferenceStoreOptions prefs;
    prefs.onProblem = [log = log_.get()](std::string_view problem) { log->Error(problem); };
    prefs.onUnavailable = [log = log_.get(), &notices](std::string_view problem) {
        log->Error(problem);
        notices.Show("Your progress is not saved yet: it is kept while the game runs.\n" +
                     std::string(problem));
    };
    prefs.onWrittenAgain = [log = log_.get()](std::string_view news) { log->Info(news); };
    prefs.commitOnThread = options.commitPreferencesOnThread;
    w.AddService<Host::Preferences>(std::make_unique<Host::PreferenceStore>(
        Host::JoinPath(dataDirectory_, Host::kPreferenceFileName), std::move(prefs)));
    // Scene files also install the reference remapping that Instantiate uses.
    auto& files = w.AddService<Host::SceneFiles>(w, *registry_, options.contentDirectory);
    AddAssetLoaders(files.assets());
    scenes_ =
        &w.AddService<Host::SceneManager>(files, Host::BuildList::Read(options.contentDirectory));
}

GameSession::~GameSession() = default;

bool GameSession::OpenScene(std::string_view scene, std::string& error) {
    int index = 0;
    const auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (ec == std::errc() && end == scene.data() + scene.size()) {
        if (index < 0 || index >= scenes_->sceneCount()) {
            error = "there is no scene " + std::string(scene) + " in the build list (it has " +
                    std::to_string(scenes_->sceneCount()) + ")";
            return false;
        }
        return scenes_->LoadScene(index) ||
               (error = "scene " + std::string(scene) + " has errors", false);
    }
    if (scene.ends_with(".json")) {
        // A file on disk below the content folder, or a path relative to that folder.
        std::string path(scene);
        if (std::filesystem::exists(path)) {
            namespace fs = std::filesystem;
            const fs::path root =
                fs::weakly_canonical(world_->Service<Host::SceneFiles>().contentRoot());
            const fs::path relative = fs::weakly_canonical(path).lexically_relative(root);
            if (relative.empty() || *relative.begin() == "..") {
                error = "scene file '" + path + "' is not inside the content folder '" +
                        root.string() + "'";
                return false;
            }
            path = relative.generic_string();
        }
        if (!scenes_->LoadSceneFile(path)) {
            error = "scene file '" + std::string(scene) + "' could not be loaded";
            return false;
        }
        return true;
    }
    if (scenes_->buildList().IndexOfName(scene) < 0 && !scenes_->buildList().FindScreen(scene)) {
        error = "there is no scene named '" + std::string(scene) + "' in the build list";
        return false;
    }
    return scenes_->LoadScene(scene) ||
           (error = "scene '" + std::string(scene) + "' has errors", false);
}

}  // namespace Vintrel::App

#pragma once
// One running game: a world with every service the levels expect (data directory, log,
// preference store, scene files and assets, scene manager, input, physics, interface, audio
// queue, haptics), built from the game's full component registry. The headless runner and the
// window both drive one of these.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/Description.h"
#include "host/World.h"
#include "host/input/InputSource.h"
#include "host/platform/Log.h"

namespace Vintrel::Host {
class SceneManager;
class SceneFiles;
class InputService;
class ScreenRaycaster;
}  // namespace Vintrel::Host

namespace Vintrel::App {

struct SessionOptions {
    std::filesystem::path contentDirectory;
    std::optional<std::string> dataDirectory;  // --data-dir; else the environment's choice
    std::uint64_t seed = 1;
    bool logToStandardError = true;
    // The preference store commits on a thread of its own (see PreferenceStoreOptions).
    bool commitPreferencesOnThread = false;
};

class GameSession {
public:
    // Throws with a message naming the file or folder when the data directory, the preference
    // store or the build list cannot be used.
    explicit GameSession(SessionOptions options, Host::InputSource* input = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Host::World& world() { return *world_; }
    Host::SceneManager& scenes() { return *scenes_; }
    Host::InputService& input() { return *input_; }
    Host::Log& log() { return *log_; }
    const Host::ComponentRegistry& registry() const { return *registry_; }
    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }

    // Opens a scene named by build index ("1"), by name ("level1") or by file path
    // ("content/scenes/level1.json"); it replaces the open scene at the end of the next
    // frame. Returns false with the reason in `error`.
    bool OpenScene(std::string_view scene, std::string& error);

    void Step(float dt) { world_->Step(dt); }

private:
    std::unique_ptr<Host::ComponentRegistry> registry_;
    std::filesystem::path dataDirectory_;
    std::unique_ptr<Host::Log> log_;
    // Presses that no interface element takes go to the collider under the finger.
    std::unique_ptr<Host::ScreenRaycaster> raycaster_;
    std::unique_ptr<Host::World> world_;
    Host::SceneManager* scenes_ = nullptr;
    Host::InputService* input_ = nullptr;
};

}  // namespace Vintrel::App

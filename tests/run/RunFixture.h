/*
 * Gives each run test a world with its services attached and, on request, a wired level to play
 * in. The constructor registers the component types and adds the input, haptics and preference
 * services; BuildLevel then creates the managers, popups and runner and wakes them. A test can
 * therefore store preferences between the two. Time moves only through steps of the world, for
 * which Frame is the shorthand. The pointers to level objects are null until BuildLevel has run.
 */
#pragma once
// A level built in code: the managers, the popups, the runner (root + steering child), with the
// services a level scene has (preferences in a temporary store, haptics, scripted touches).

#include <gtest/gtest.h>

#include <memory>

#include "host/Description.h"
#include "host/Preferences.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "host/collision/Register.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/HapticsService.h"
#include "host/media/Register.h"
#include "host/ui/Register.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"
#include "run/PlayerMovement.h"
#include "run/VibrationsManager.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Modules {
void Register_run(Host::ComponentRegistry&);
}

namespace Vintrel::Testing {

// The host's and the run module's component types; game modules built on the run core add
// theirs through `extraRegistration`.
inline std::unique_ptr<Host::ComponentRegistry> MakeRegistry(
    void (*extraRegistration)(Host::ComponentRegistry&) = nullptr) {
    auto r = std::make_unique<Host::ComponentRegistry>();
    Host::RegisterMediaComponents(*r);
    Host::RegisterUiComponents(*r);
    Host::RegisterCollisionComponents(*r);
    Modules::Register_run(*r);
    // The extra types come after the host's and the run's; a test of the run core alone passes
    // nothing.
    if (extraRegistration)
        extraRegistration(*r);
    return r;
}

class RunFixture : public ::testing::Test {
protected:
    using GameObject = Host::GameObject;
    // At the runner's forward speed of 6, one such step covers 0.1 units.
    static constexpr float kDt = 1.0f / 60;

    explicit RunFixture(void (*extraRegistration)(Host::ComponentRegistry&) = nullptr)
        : registry(MakeRegistry(extraRegistration)) {
        // The lambda reaches the registry through this when the world calls it, so it covers the
        // types from extraRegistration too.
        world.SetReferenceRemapper([this](Host::Component& c, const Host::CloneMap& map) {
            registry->RemapReferences(c, map);
        });
        input = &world.AddService<Host::InputService>(&script);
        haptics = &world.AddService<Host::HapticsService>(world);
        world.AddService<Host::Preferences>(
            std::make_unique<Host::PreferenceStore>(dir.path() / "prefs.sqlite3"));
    }

    // Builds the level asleep so that fields are set before anything wakes, then wakes it.
    void BuildLevel() {
        auto& scene = world.activeScene();
        GameObject& managers = world.CreateDormantObject("Managers", scene);
        gameplay = &managers.AddComponent<GameplayManager>();
        price = &managers.AddComponent<CollectiblesPriceManager>();
        vibrations = &managers.AddComponent<Utilities::VibrationsManager>();
        ui = &managers.AddComponent<UIManager>();
        prefs = &managers.AddComponent<Utilities::PlayerPrefs::PlayerPrefsManager>();
        levels = &managers.AddComponent<SceneManagement::LevelManager>();
        completePopup = &world.CreateDormantObject("CompletePopup", scene);
        // Set while still dormant, so that the Activate loop below wakes the level without showing
        // the popup. Tests rely on activeSelf being false until a run ends.
        completePopup->SetActive(false);
        failPopup = &world.CreateDormantObject("FailPopup", scene);
        failPopup->SetActive(false);
        hud = &world.CreateDormantObject("Hud", scene);
        ui->completeUI = completePopup;
        ui->failUI = failPopup;
        // The only object listed for hiding, so hud->activeSelf() tells a test whether the end
        // reached the UI.
        ui->objectsToHideOnEnd = {hud};
        gameplay->levelManager = levels;
        gameplay->uiManager = ui;
        gameplay->playerPrefsManager = prefs;

        runner = &world.CreateDormantObject("Runner", scene);
        runner->AddComponent<Host::BoxCollider>();
        // The steering object is a child of the runner: the movement sits on the child while the
        // collider and the controller sit on the root. Tests read the run's progress from the
        // root's position.
        steering = &world.CreateDormantObject("Steering", scene, &runner->transform());
        movement = &steering->AddComponent<PlayerMovement>();
        movement->forwardSpeed = 6;
        player = &runner->AddComponent<PlayerController>();
        player->playerMovement = movement;
        // Steering is left out of the list because it hangs under the runner.
        for (GameObject* o : {&managers, completePopup, failPopup, hud, runner})
            world.Activate(*o);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    // One frame with the first finger at (x, y) (down), or none.
    void Finger(float x, float y, int id = 0) {
        // Only queues a touch in the script; the world is not stepped here, so a Frame has to
        // follow.
        script.Push({Host::RawFinger{id, Host::RawFinger::State::Down, {x, y}}});
    }

    // The order of these members matters, since they are destroyed in reverse: the world goes
    // before the script whose address the input service was given, the registry its remapper uses
    // and the directory that holds the store's file.
    TempDir dir{"run"};
    std::unique_ptr<Host::ComponentRegistry> registry;
    Host::ScriptedInput script;
    Host::World world;
    Host::InputService* input = nullptr;
    Host::HapticsService* haptics = nullptr;
    GameplayManager* gameplay = nullptr;
    CollectiblesPriceManager* price = nullptr;
    Utilities::VibrationsManager* vibrations = nullptr;
    UIManager* ui = nullptr;
    Utilities::PlayerPrefs::PlayerPrefsManager* prefs = nullptr;
    SceneManagement::LevelManager* levels = nullptr;
    GameObject* completePopup = nullptr;
    GameObject* failPopup = nullptr;
    GameObject* hud = nullptr;
    GameObject* runner = nullptr;
    GameObject* steering = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerController* player = nullptr;
};

}  // namespace Vintrel::Testing

/*
 * Marks the stored record's floor on waking, then runs the end of the level as one routine once
 * the runner enters the trigger. The routine stops the runner, waits, reads the price, climbs,
 * slides the chosen floor out, updates the record and completes the game. Tweens run alongside it,
 * so each wait is given the length of the motion it has to cover. The marked floor and the stored
 * price are what waking and the routine share.
 */
#include "finish/ScoreTowerController.h"

#include <algorithm>
#include <cstdlib>

#include "finish/HandController.h"
#include "finish/ScoreTowerScore.h"
#include "host/Preferences.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"

using namespace Vintrel;

namespace {
constexpr float kStopSeconds = 1;
constexpr float kSlideSeconds = 1;
constexpr float kSlideOutZ = -0.5f;
}  // namespace

ScoreTowerScore* ScoreTowerController::CurrentHighScore() const {
    return currentHighScore.get();
}

void ScoreTowerController::Awake() {
    InitializeHighScore();
}

ScoreTowerScore* ScoreTowerController::GetScoreTowerScore(std::int32_t score) {
    const std::vector<ScoreTowerScore*> floors =
        gameObject().GetComponentsInChildren<ScoreTowerScore>();
    // 64 bits: the distance between two 32-bit amounts may not fit in 32.
    const auto distance = [score](const ScoreTowerScore* f) {
        return std::llabs(static_cast<long long>(f->GetScore()) - score);
    };
    // With floors at 100, 200 and 300, a score of 240 is 140, 40 and 60 away, so the floor at 200
    // is taken.
    const auto nearest = std::min_element(floors.begin(), floors.end(),
                                          [&](const ScoreTowerScore* a, const ScoreTowerScore* b) {
                                              return distance(a) < distance(b);
                                          });
    return nearest == floors.end() ? nullptr : *nearest;
}

void ScoreTowerController::InitializeHighScore() {
    // Zero doubles as the default for a missing key, so it means no record and marks nothing.
    const std::int32_t stored = Host::PreferencesOf(world()).GetInt(highScorePrefsKey, 0);
    if (stored == 0)
        return;
    currentHighScore = GetScoreTowerScore(stored);
    if (currentHighScore)
        currentHighScore->SetupHigh(highScoreMaterial.get());
}

void ScoreTowerController::OnTriggerEnter(Host::Collider& other) {
    if (auto* player = other.gameObject().GetComponent<PlayerController>())
        StartRoutine(GameFinishCoroutine(player));
}

Host::Routine ScoreTowerController::GameFinishCoroutine(Host::Ref<PlayerController> player) {
    player->ToggleMovement(false);
    // Made a child of the runner before the climb, so the tween that lifts the runner carries the
    // stack too.
    if (moneyStack)
        moneyStack->SetParent(&player->transform(), true);
    if (auto* hand = world().FindObjectOfType<HandController>())
        hand->TriggerMoney();
    // The price is read only after this stop, so amounts added during it still count.
    co_await Host::WaitForSeconds{kStopSeconds};

    // The price of this routine: what happens to the price from now on does not move the climb.
    const std::int32_t price =
        world().RequireObjectOfType<CollectiblesPriceManager>().GetCurrentPrice();
    const Host::Ref<ScoreTowerScore> floor = GetScoreTowerScore(price);
    float climbSeconds = 0;
    if (floor) {
        const float floorY = floor->transform().position().y;
        // A floor 6 units above the runner at a speed of 3 gives a climb of 2 seconds.
        const float rise = floorY - player->transform().position().y;
        // A floor below the runner or a tower that does not climb is reached at once, never
        // after a negative or endless wait.
        climbSeconds = climbSpeed > 0 ? std::max(0.0f, rise / climbSpeed) : 0;
        world()
            .tweens()
            .MoveY(player->transform(), floorY, climbSeconds)
            .SetEase(Host::Ease::InOutQuad);
    }
    if (player->handCamera)
        player->SetHandCamera(true);
    // Lasts as long as the climb tween; without a floor it is zero and the rest of the sequence
    // still runs.
    co_await Host::WaitForSeconds{climbSeconds};

    if (floor) {
        world()
            .tweens()
            .LocalMoveZ(floor->transform(), kSlideOutZ, kSlideSeconds)
            .SetEase(Host::Ease::InOutQuad);
    }
    auto& store = Host::PreferencesOf(world());
    // Only a strictly higher price is a record; an equal one leaves both the store and the mark
    // alone.
    if (store.GetInt(highScorePrefsKey, 0) < price) {
        // The old mark is cleared before the new one is set, because both prices may lie nearest
        // the same floor, which must end up marked.
        if (currentHighScore)
            currentHighScore->ResetNonHigh();
        if (floor) {
            floor->SetupHigh(highScoreMaterial.get());
            currentHighScore = floor;
        }
        // Keeps the price itself rather than the floor's amount, so later runs compare with the
        // exact value and waking finds the nearest floor anew.
        store.SetInt(highScorePrefsKey, price);
    }
    if (auto* hand = world().FindObjectOfType<HandController>())
        hand->TriggerLike();
    // Gives the floor's slide its full length before the game is completed.
    co_await Host::WaitForSeconds{kSlideSeconds};

    world().RequireObjectOfType<GameplayManager>().CompleteGame();
}

void ScoreTowerController::Describe(Host::Description<ScoreTowerController>& d) {
    d.Field("climbSpeed", &ScoreTowerController::climbSpeed);
    d.Field("highScoreMaterial", &ScoreTowerController::highScoreMaterial);
    d.Field("moneyStack", &ScoreTowerController::moneyStack);
    d.Field("highScorePrefsKey", &ScoreTowerController::highScorePrefsKey);
}

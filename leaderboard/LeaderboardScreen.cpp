#include "leaderboard/LeaderboardScreen.h"

#include "host/World.h"
#include "run/GameplayManager.h"

namespace Vintrel::Gameplay::Leaderboard {

void LeaderboardScreen::Awake() {
    if (!showClimbAfterCompletedLevel)
        return;
    // The run's manager lives as long as the scene, like this screen; the handle keeps a
    // screen destroyed earlier from being called.
    world().RequireObjectOfType<GameplayManager>().onGameEnded.Subscribe(
        [self = Host::Ref<LeaderboardScreen>(this)] {
            auto* gameplay = self ? self->world().FindObjectOfType<GameplayManager>() : nullptr;
            if (gameplay && gameplay->IsGameCompleted())
                self->ShowWithClimb();
        });
}

void LeaderboardScreen::Describe(Host::Description<LeaderboardScreen>& d) {
    d.Field("leaderboardManager", &LeaderboardScreen::leaderboardManager);
    d.Field("showClimbAfterCompletedLevel", &LeaderboardScreen::showClimbAfterCompletedLevel);
    d.Method("Show", &LeaderboardScreen::Show);
    d.Method("ShowWithClimb", &LeaderboardScreen::ShowWithClimb);
    d.Method("Hide", &LeaderboardScreen::Hide);
}

}  // namespace Vintrel::Gameplay::Leaderboard

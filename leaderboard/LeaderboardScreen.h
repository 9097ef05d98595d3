#pragma once
// The screen flow around the leaderboard: buttons show it (with or without the climb) and hide
// it, and in a level it can show the climb by itself once the run is completed.

#include "host/Description.h"
#include "leaderboard/LeaderboardManager.h"

namespace Vintrel::Gameplay::Leaderboard {

class LeaderboardScreen : public Host::ComponentOf<LeaderboardScreen> {
public:
    Host::Ref<LeaderboardManager> leaderboardManager;
    // In a level: after CompleteGame, show the leaderboard and climb.
    bool showClimbAfterCompletedLevel = false;

    void Show() { leaderboardManager->ToggleLeaderboard(true, false); }
    void ShowWithClimb() { leaderboardManager->ToggleLeaderboard(true, true); }
    void Hide() { leaderboardManager->ToggleLeaderboard(false, false); }

    static void Describe(Host::Description<LeaderboardScreen>& d);

protected:
    void Awake() override;
};

}  // namespace Vintrel::Gameplay::Leaderboard

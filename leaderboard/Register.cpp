/*
 * Enters the leaderboard's component types in the host's registry, each paired with the string it
 * is registered under; LeaderboardScore has the bare class name while the others carry a dotted
 * namespace prefix, so no common rule yields the strings.
 */
#include "host/Description.h"
#include "leaderboard/LeaderboardData.h"
#include "leaderboard/LeaderboardManager.h"
#include "leaderboard/LeaderboardScore.h"
#include "leaderboard/LeaderboardScreen.h"
#include "leaderboard/LeaderboardUI.h"

namespace Vintrel::Modules {

void Register_leaderboard(Host::ComponentRegistry& registry) {
    using namespace Gameplay::Leaderboard;
    registry.Add<LeaderboardScore>("LeaderboardScore");
    registry.Add<LeaderboardData>("Vintrel.Gameplay.Leaderboard.LeaderboardData");
    registry.Add<LeaderboardUI>("Vintrel.Gameplay.Leaderboard.LeaderboardUI");
    registry.Add<LeaderboardManager>("Vintrel.Gameplay.Leaderboard.LeaderboardManager");
    registry.Add<LeaderboardScreen>("Vintrel.Gameplay.Leaderboard.LeaderboardScreen");
}

}  // namespace Vintrel::Modules

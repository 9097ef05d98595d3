#pragma once
// The pools of names and flags that the rows of invented players are drawn from.

#include <string>
#include <vector>

#include "host/Description.h"
#include "host/media/Sprite.h"
#include "leaderboard/LeaderboardScoreData.h"

namespace Vintrel::Gameplay::Leaderboard {

class LeaderboardData : public Host::ComponentOf<LeaderboardData> {
public:
    std::vector<std::string> names;
    std::vector<Host::Ref<Host::Sprite>> flags;

    // A random name, then a random flag. An empty pool gives no name (or no flag) rather than
    // reading outside it; `vintrel levels check` reports empty pools.
    LeaderboardScoreData GetRandomScoreData();

    static void Describe(Host::Description<LeaderboardData>& d);
    // For `vintrel levels check`: the pools must not be empty.
    static std::vector<std::string> Check(const LeaderboardData& data);

private:
    std::string GetRandomName();
    Host::Sprite* GetRandomFlag();
};

}  // namespace Vintrel::Gameplay::Leaderboard

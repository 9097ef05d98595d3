#pragma once
// A name and a flag for the row of an invented player.

#include <string>

#include "host/Ref.h"
#include "host/media/Sprite.h"

namespace Vintrel::Gameplay::Leaderboard {

struct LeaderboardScoreData {
    LeaderboardScoreData(std::string name, Host::Sprite* flag)
        : name(std::move(name)), flag(flag) {}
    std::string name;
    Host::Ref<Host::Sprite> flag;
};

}  // namespace Vintrel::Gameplay::Leaderboard

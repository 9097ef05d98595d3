/*
 * Draws names and flags for invented players from two pools, using the world's random generator.
 * Both draws go through one helper that answers an empty pool with null, which the callers turn
 * into an empty name or no flag.
 */
#include "leaderboard/LeaderboardData.h"

#include "host/World.h"

namespace Vintrel::Gameplay::Leaderboard {

namespace {
template <class T>
const T* Pick(Host::World& world, const std::vector<T>& pool) {
    if (pool.empty())
        return nullptr;
    // The upper bound is excluded, so a pool of 3 gives 0 to 2. The returned pointer leads into
    // the pool itself and holds only while the pool is unchanged.
    const int i = world.random().Range(0, static_cast<int>(pool.size()));
    return &pool[static_cast<std::size_t>(i)];
}
}  // namespace

std::string LeaderboardData::GetRandomName() {
    const std::string* name = Pick(world(), names);
    return name ? *name : std::string();
}

Host::Sprite* LeaderboardData::GetRandomFlag() {
    const Host::Ref<Host::Sprite>* flag = Pick(world(), flags);
    return flag ? flag->get() : nullptr;
}

LeaderboardScoreData LeaderboardData::GetRandomScoreData() {
    // Drawn in its own statement because C++ leaves the order of argument evaluation open; this
    // fixes name before flag in the random sequence.
    std::string name = GetRandomName();
    return LeaderboardScoreData(std::move(name), GetRandomFlag());
}

std::vector<std::string> LeaderboardData::Check(const LeaderboardData& data) {
    std::vector<std::string> out;
    if (data.names.empty())
        out.push_back("names is empty: the rows of other players need at least one name");
    if (data.flags.empty())
        out.push_back("flags is empty: the rows of other players need at least one flag");
    return out;
}

void LeaderboardData::Describe(Host::Description<LeaderboardData>& d) {
    d.Field("names", &LeaderboardData::names);
    d.Field("flags", &LeaderboardData::flags);
}

}  // namespace Vintrel::Gameplay::Leaderboard

#pragma once
// One row of the leaderboard: rank, flag, name and score. Rows of invented players show the
// score text their template carries; the player's row shows no flag and the player's score.

#include <cstdint>
#include <string>

#include "core/Color.h"
#include "host/Description.h"
#include "host/media/Sprite.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

class LeaderboardScore : public Vintrel::Host::ComponentOf<LeaderboardScore> {
public:
    Vintrel::Host::Ref<Vintrel::Host::Text> rankText;
    Vintrel::Host::Ref<Vintrel::Host::Image> flagImage;
    Vintrel::Host::Ref<Vintrel::Host::Text> nameText;
    Vintrel::Host::Ref<Vintrel::Host::Text> scoreText;

    std::int32_t GetRank() const { return currentRank; }
    void Setup(std::int32_t rank, Vintrel::Host::Sprite* flag, const std::string& name);
    void SetupPlayerRow(std::int32_t rank, const std::string& name, std::int32_t score,
                        Vintrel::Color nameColor);
    // A place above rank 1, where nobody stands: the row keeps its slot but shows nothing.
    void SetupVacant(std::int32_t rank);
    void IncreaseRankNumber();
    void SetRankNumber(std::int32_t rank);
    void UpdateScore(std::int32_t newScore);

    static void Describe(Vintrel::Host::Description<LeaderboardScore>& d);

private:
    void ShowRank();

    std::int32_t currentRank = 0;
};

/*
 * Fills the texts and flag of one row and keeps its rank as a number, so that a climb can change
 * it later. The setup methods expect a fresh copy of the template: they hide the flag or clear
 * texts where needed but do not switch a hidden flag on again.
 */
#include "leaderboard/LeaderboardScore.h"

#include <limits>

using namespace Vintrel;

void LeaderboardScore::ShowRank() {
    // Reads currentRank, so callers set that first.
    rankText->text = "#" + std::to_string(currentRank);
}

void LeaderboardScore::Setup(std::int32_t rank, Host::Sprite* flag, const std::string& name) {
    currentRank = rank;
    ShowRank();
    flagImage->sprite = flag;
    nameText->text = name;
}

void LeaderboardScore::SetupPlayerRow(std::int32_t rank, const std::string& name,
                                      std::int32_t score, Color nameColor) {
    currentRank = rank;
    ShowRank();
    flagImage->SetEnabled(false);
    nameText->text = name;
    nameText->color = nameColor;
    scoreText->text = std::to_string(score);
}

void LeaderboardScore::SetupVacant(std::int32_t rank) {
    // The rank is kept though not shown, so GetRank still answers for an empty slot.
    currentRank = rank;
    rankText->text.clear();
    flagImage->SetEnabled(false);
    nameText->text.clear();
    scoreText->text.clear();
}

void LeaderboardScore::IncreaseRankNumber() {
    // At the largest value the rank stays put instead of overflowing.
    if (currentRank < std::numeric_limits<std::int32_t>::max())
        ++currentRank;
    ShowRank();
}

void LeaderboardScore::SetRankNumber(std::int32_t rank) {
    currentRank = rank;
    ShowRank();
}

void LeaderboardScore::UpdateScore(std::int32_t newScore) {
    // The score lives only in the text; the row keeps no number for it.
    scoreText->text = std::to_string(newScore);
}

void LeaderboardScore::Describe(Host::Description<LeaderboardScore>& d) {
    d.Field("rankText", &LeaderboardScore::rankText);
    d.Field("flagImage", &LeaderboardScore::flagImage);
    d.Field("nameText", &LeaderboardScore::nameText);
    d.Field("scoreText", &LeaderboardScore::scoreText);
}

#pragma once
// The leaderboard screen: a vertical list of rows around the player's own row, and the climb
// that scrolls the list back to its top while the player's row stays put on screen, then drops
// it into its slot with the new rank. Every rank, name and score comes from LeaderboardManager.
//
// While a climb runs: a new Draw stops it first; hiding the screen finishes it at once (the
// new rank is already saved); showing the screen again leaves the scrolling to the climb.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"
#include "host/Description.h"
#include "host/ui/ScrollRect.h"
#include "leaderboard/LeaderboardData.h"
#include "leaderboard/LeaderboardScore.h"

namespace Vintrel::Gameplay::Leaderboard {

class LeaderboardUI : public Host::ComponentOf<LeaderboardUI> {
public:
    Host::Ref<Host::GameObject> uiHolder;
    Host::TemplateRef leaderboardScorePrefab;  // its root carries a LeaderboardScore
    Host::Ref<Host::ScrollRect> scrollRect;
    std::int32_t maxRowsInView = 7;
    std::int32_t playerRowPosition = 5;
    Color playerNameColor = Color::White();
    float scrollDelay = 1;
    float scrollOffset = 0;
    float scrollSpeed = 3;

    void Draw(std::int32_t randomChangeAmount, std::int32_t playerCurrentRank,
              const std::string& playerName, std::int32_t playerScore);
    void ToggleUI(bool toggle);
    void ScrollPlayerToTop(std::int32_t newScore, std::int32_t newRank);

    LeaderboardScore* PlayerScoreRow() const { return playerScoreRow.get(); }
    bool IsClimbing() const { return climbing_; }

    static void Describe(Host::Description<LeaderboardUI>& d);
    // For `vintrel levels check`: the player's slot must be one of the view's slots.
    static std::vector<std::string> Check(const LeaderboardUI& ui);

protected:
    void Awake() override;

private:
    void RemoveAllRows();
    void ScrollToPlayer();
    Host::Routine ScrollPlayerToTopRoutine(std::int32_t newScore, std::int32_t newRank);
    void RepositionPlayerRow(std::int32_t newRank);
    LeaderboardScore* GetLeaderboardRow(int index);
    void FinishClimbNow();
    Host::Transform& Content();

    Host::Ref<LeaderboardData> leaderboardData;
    Host::Ref<LeaderboardScore> playerScoreRow;

    // The running climb, what it will show, and the player's place in the list before it.
    bool climbing_ = false;
    Host::RoutineId climb_ = 0;
    std::int32_t climbScore_ = 0, climbRank_ = 0;
    int climbFromIndex_ = 0;
};

}  // namespace Vintrel::Gameplay::Leaderboard

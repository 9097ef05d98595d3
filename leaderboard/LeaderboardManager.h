#pragma once
// The player's invented rank: a random starting rank saved the first time the leaderboard is
// drawn, a random change amount at every drawing (how many rows are drawn above the player),
// and the climb that saves the improved rank and hands it to the view.

#include <cstdint>
#include <string>
#include <vector>

#include "host/Description.h"
#include "leaderboard/LeaderboardUI.h"
#include "run/PlayerPrefsManager.h"

namespace Vintrel::Gameplay::Leaderboard {

class LeaderboardManager : public Host::ComponentOf<LeaderboardManager> {
public:
    struct InitialRankConstraints {
        std::int32_t minInitialRank = 0;  // included
        std::int32_t maxInitialRank = 0;  // excluded
        template <class D>
        static void Describe(D& d) {
            d.Field("minInitialRank", &InitialRankConstraints::minInitialRank);
            d.Field("maxInitialRank", &InitialRankConstraints::maxInitialRank);
        }
    };
    struct RankChangeConstraints {
        std::int32_t minRankChange = 0;  // included
        std::int32_t maxRankChange = 0;  // excluded
        template <class D>
        static void Describe(D& d) {
            d.Field("minRankChange", &RankChangeConstraints::minRankChange);
            d.Field("maxRankChange", &RankChangeConstraints::maxRankChange);
        }
    };

    // The rows the view keeps above the player's slot: the climb ends with the player there.
    static constexpr std::int32_t kRowsAbovePlayer = 4;

    float secondsToToggleLeaderboard = 1;
    bool drawLeaderboardOnStart = true;
    InitialRankConstraints initialRankConstraints;
    RankChangeConstraints rankChangeConstraints;

    void DrawLeaderboard();
    void ToggleLeaderboard(bool isActive, bool isDrawing);

    std::int32_t CurrentPlayerRank() const { return currentPlayerRank; }
    std::int32_t RandomChangeAmount() const { return randomChangeAmount; }

    static void Describe(Host::Description<LeaderboardManager>& d);
    // For `vintrel levels check`: ranges that break the limits (a lower bound above the upper
    // one, starting ranks below 1, a change amount too small for the view's player slot).
    static std::vector<std::string> Check(const LeaderboardManager& m);

protected:
    void Awake() override;
    void Start() override;

private:
    Host::Routine ToggleLeaderboardRoutine(bool toggle, bool scrollToTop);
    void ScrollPlayerToTop();
    std::int32_t GetRandomInitialRank();
    std::int32_t GetRandomRankChange();

    Host::Ref<Utilities::PlayerPrefs::PlayerPrefsManager> playerPrefsManager;
    Host::Ref<LeaderboardUI> leaderboardUI;
    std::int32_t randomChangeAmount = 0;
    std::int32_t currentPlayerRank = 0;
    bool drawn_ = false;
};

}  // namespace Vintrel::Gameplay::Leaderboard

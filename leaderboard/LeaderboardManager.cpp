/*
 * Decides the player's rank and how far it climbs, and leaves the rows and their movement to the
 * LeaderboardUI. A drawing stores the rank and the change amount; a later climb computes the new
 * rank from those two, saves it and passes it to the view. The screen's requests run through a
 * delayed routine that draws if needed, toggles the view, then starts the climb. Awake must have
 * filled both handles before anything is drawn.
 */
#include "leaderboard/LeaderboardManager.h"

#include <algorithm>
#include <limits>

#include "host/World.h"

namespace Vintrel::Gameplay::Leaderboard {

namespace {
// Rank sums are made in 64 bits and held to the 32-bit range here, since signed overflow would be
// undefined.
std::int32_t ToRank(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void LeaderboardManager::Awake() {
    // The saved values are looked up in the whole world, while the view must sit on this same
    // object.
    playerPrefsManager = world().FindObjectOfType<Utilities::PlayerPrefs::PlayerPrefsManager>();
    leaderboardUI = GetComponent<LeaderboardUI>();
}

void LeaderboardManager::Start() {
    if (drawLeaderboardOnStart)
        DrawLeaderboard();
}

std::int32_t LeaderboardManager::GetRandomInitialRank() {
    return world().random().Range(initialRankConstraints.minInitialRank,
                                  initialRankConstraints.maxInitialRank);
}

std::int32_t LeaderboardManager::GetRandomRankChange() {
    return world().random().Range(rankChangeConstraints.minRankChange,
                                  rankChangeConstraints.maxRankChange);
}

void LeaderboardManager::DrawLeaderboard() {
    // Drawn at every drawing, even when a rank is already saved, so the random sequence advances
    // alike in both cases.
    const std::int32_t defaultRank = GetRandomInitialRank();
    const std::int32_t rank = playerPrefsManager->GetRank(defaultRank);
    currentPlayerRank = rank;
    // Near the top there are not enough places to climb: the amount is held so that the
    // climb ends at rank 1 at best.
    randomChangeAmount = ToRank(
        std::min<std::int64_t>(GetRandomRankChange(), std::int64_t{rank} - 1 + kRowsAbovePlayer));
    drawn_ = true;
    leaderboardUI->Draw(randomChangeAmount, rank, playerPrefsManager->GetName(),
                        playerPrefsManager->GetSavedScore());
}

void LeaderboardManager::ToggleLeaderboard(bool isActive, bool isDrawing) {
    // isDrawing arrives as the routine's scrollToTop: it asks for the climb, not for a new
    // drawing.
    StartRoutine(ToggleLeaderboardRoutine(isActive, isDrawing));
}

Host::Routine LeaderboardManager::ToggleLeaderboardRoutine(bool toggle, bool scrollToTop) {
    co_await Host::WaitForSeconds{secondsToToggleLeaderboard};
    // A screen flow that shows the list without any drawing yet (drawing on start switched
    // off) gets one now rather than an empty list and a climb from rank 0.
    if (toggle && !drawn_)
        DrawLeaderboard();
    // Comes before the climb because showing the view also scrolls to the player's old place,
    // which the view skips while a climb is running.
    leaderboardUI->ToggleUI(toggle);
    if (scrollToTop)
        ScrollPlayerToTop();
}

void LeaderboardManager::ScrollPlayerToTop() {
    // The routine draws only when it is showing the list, so a climb requested without showing it
    // needs this check.
    if (!drawn_)
        DrawLeaderboard();
    const std::int32_t newScore = playerPrefsManager->GetSavedScore();
    // The top row has rank currentPlayerRank - randomChangeAmount, and the player's slot lies four
    // rows further down: 100 - 20 + 4 = 84. currentPlayerRank keeps the drawn rank, so a second
    // climb without a new drawing gives the same result.
    const std::int32_t newRank = ToRank(std::max<std::int64_t>(
        1, std::int64_t{currentPlayerRank} - randomChangeAmount + kRowsAbovePlayer));
    // Saved before the view starts moving, so the new rank does not depend on the climb being
    // watched to its end.
    playerPrefsManager->SetRank(newRank);
    leaderboardUI->ScrollPlayerToTop(newScore, newRank);
}

std::vector<std::string> LeaderboardManager::Check(const LeaderboardManager& m) {
    std::vector<std::string> out;
    const auto& init = m.initialRankConstraints;
    const auto& change = m.rankChangeConstraints;
    if (init.minInitialRank > init.maxInitialRank) {
        out.push_back("initialRankConstraints: minInitialRank " +
                      std::to_string(init.minInitialRank) + " is above maxInitialRank " +
                      std::to_string(init.maxInitialRank));
    }
    if (init.minInitialRank < 1) {
        out.push_back("initialRankConstraints: minInitialRank " +
                      std::to_string(init.minInitialRank) + " would start the player below rank 1");
    }
    if (change.minRankChange > change.maxRankChange) {
        out.push_back("rankChangeConstraints: minRankChange " +
                      std::to_string(change.minRankChange) + " is above maxRankChange " +
                      std::to_string(change.maxRankChange));
    }
    // The climb ends with the player in the view's slot, so at least the rows above that slot
    // must be drawn above the player.
    const LeaderboardUI* view = m.gameObject().GetComponent<LeaderboardUI>();
    const std::int32_t rowsAbove = view ? view->playerRowPosition - 1 : kRowsAbovePlayer;
    // A smaller amount would worsen the rank: with 2 and four rows above, rank 10 would become 10
    // - 2 + 4 = 12.
    if (change.minRankChange < rowsAbove) {
        out.push_back("rankChangeConstraints: minRankChange " +
                      std::to_string(change.minRankChange) + " is below " +
                      std::to_string(rowsAbove) +
                      ", the rows the view keeps above the player's slot (playerRowPosition - 1)");
    }
    // For slot 6, rank 100 and amount 20, the place in the list would be rank 85, while the
    // manager computes 84.
    if (rowsAbove != kRowsAbovePlayer) {
        out.push_back("the LeaderboardUI's playerRowPosition is " + std::to_string(rowsAbove + 1) +
                      ", but the new rank is computed for slot " +
                      std::to_string(kRowsAbovePlayer + 1));
    }
    if (!view)
        out.push_back("the object has no LeaderboardUI beside the manager");
    return out;
}

void LeaderboardManager::Describe(Host::Description<LeaderboardManager>& d) {
    d.Field("secondsToToggleLeaderboard", &LeaderboardManager::secondsToToggleLeaderboard);
    d.Field("drawLeaderboardOnStart", &LeaderboardManager::drawLeaderboardOnStart);
    d.Heading("Rank Settings");
    d.Field("initialRankConstraints", &LeaderboardManager::initialRankConstraints);
    d.Field("rankChangeConstraints", &LeaderboardManager::rankChangeConstraints);
    d.Method("DrawLeaderboard", &LeaderboardManager::DrawLeaderboard);
}

}  // namespace Vintrel::Gameplay::Leaderboard

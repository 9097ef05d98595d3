/*
 * Builds the list of rows around the player and animates the player's climb to a fixed slot. Draw
 * creates the rows, ToggleUI shows them and scrolls to the player, and ScrollPlayerToTop starts a
 * routine that lifts the player's row out of the list, scrolls the list to its top and puts the
 * row back higher up. climbing_ marks that time: hiding or a second climb first completes the
 * running one, while a new drawing drops it. Both ways of completing a climb end in
 * RepositionPlayerRow.
 */
#include "leaderboard/LeaderboardUI.h"

#include <algorithm>
#include <limits>

#include "core/Mathf.h"
#include "host/World.h"
#include "host/ui/InterfaceLayout.h"

namespace Vintrel::Gameplay::Leaderboard {

void LeaderboardUI::Awake() {
    leaderboardData = GetComponent<LeaderboardData>();
}

Host::Transform& LeaderboardUI::Content() {
    return scrollRect->content->transform();
}

void LeaderboardUI::RemoveAllRows() {
    for (Host::Transform* child : Content().children())
        world().Destroy(child->gameObject());
}

void LeaderboardUI::Draw(std::int32_t randomChangeAmount, std::int32_t playerCurrentRank,
                         const std::string& playerName, std::int32_t playerScore) {
    if (climbing_) {
        StopRoutine(climb_);
        climbing_ = false;
    }
    // A climb stopped half-way leaves the player's row in the viewport, outside the list.
    if (playerScoreRow && playerScoreRow->transform().parent() != &Content())
        world().Destroy(playerScoreRow->gameObject());
    RemoveAllRows();
    playerScoreRow = nullptr;
    const std::int64_t c = randomChangeAmount;
    const std::int64_t below = std::int64_t{maxRowsInView} - playerRowPosition;
    // i is the distance from the player's rank. With rank 100, amount 20, maxRowsInView 9 and
    // playerRowPosition 5 it runs from -20 to 4: ranks 80 to 104, with the player at index 20. A
    // negative amount starts past 0 and makes no player row, hence the null checks elsewhere.
    for (std::int64_t i = -c; i <= below; ++i) {
        Host::GameObject& copy = world().Instantiate(*leaderboardScorePrefab, &Content());
        auto* row = copy.GetComponent<LeaderboardScore>();
        if (!row) {
            throw Host::MissingReferenceError("the leaderboard row template '" +
                                              leaderboardScorePrefab->name() +
                                              "' has no LeaderboardScore on its root");
        }
        const auto rank = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            playerCurrentRank + i, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
        // Tested before the vacant case, so the player's row is made whatever its rank.
        if (i == 0) {
            playerScoreRow = row;
            row->SetupPlayerRow(rank, playerName, playerScore, playerNameColor);
        } else if (rank < 1) {
            row->SetupVacant(rank);
        } else {
            LeaderboardScoreData data = leaderboardData->GetRandomScoreData();
            row->Setup(rank, data.flag.get(), data.name);
        }
    }
}

void LeaderboardUI::ToggleUI(bool toggle) {
    // Completed before the holder is switched off, so the list is hidden with its final order and
    // ranks.
    if (!toggle && climbing_)
        FinishClimbNow();
    uiHolder->SetActive(toggle);
    // During a climb the routine moves the content, and scrolling to the player would work against
    // it.
    if (toggle && !climbing_)
        ScrollToPlayer();
}

void LeaderboardUI::ScrollToPlayer() {
    if (!playerScoreRow)
        return;
    Host::RectTransform& content = *scrollRect->content;
    // Rows just created have no place in the column until the layout has run, and the positions
    // read below depend on it.
    Host::InterfaceLayout::ForceRebuildLayoutImmediate(content);
    const Host::Transform& view = scrollRect->transform();
    const Vector3 list = view.InverseTransformPoint(content.transform().position());
    const Vector3 row = view.InverseTransformPoint(playerScoreRow->transform().position());
    // Both points are in the scroll view's space, so their difference does not depend on the
    // present scroll. A row 600 below the content's pivot puts the content at 600 plus
    // scrollOffset. This sets the position directly, without ScrollBy's edge limits.
    content.SetAnchoredPosition({list.x - row.x, list.y - row.y + scrollOffset});
}

void LeaderboardUI::ScrollPlayerToTop(std::int32_t newScore, std::int32_t newRank) {
    // Must come before climbScore_ and climbRank_ are overwritten, since the old climb is
    // completed with its own values.
    if (climbing_)
        FinishClimbNow();
    // Set before the routine starts, because the routine's Over object clears it at the end; set
    // afterwards, it could stay on.
    climbing_ = true;
    climbScore_ = newScore;
    climbRank_ = newRank;
    climb_ = StartRoutine(ScrollPlayerToTopRoutine(newScore, newRank));
}

Host::Routine LeaderboardUI::ScrollPlayerToTopRoutine(std::int32_t newScore, std::int32_t newRank) {
    // However the routine ends (finished, stopped with its object), the climb is over.
    struct Over {
        // The destructor also runs when a suspended routine is destroyed, and the component may be
        // gone by then, so it holds a checked handle.
        Host::Ref<LeaderboardUI> self;
        ~Over() {
            if (self)
                self->climbing_ = false;
        }
    } over{this};
    co_await Host::WaitForSeconds{scrollDelay};
    if (!playerScoreRow)
        co_return;
    playerScoreRow->UpdateScore(newScore);
    Host::Transform& row = playerScoreRow->transform();
    // Read while the row is still in the list; afterwards its sibling index would count within the
    // other parent.
    climbFromIndex_ = row.GetSiblingIndex();
    // Under the content's parent the row no longer moves with the content, so the list slides past
    // it.
    row.SetParent(Content().parent(), true);
    Host::RectTransform& content = *scrollRect->content;
    for (;;) {
        const Host::Vector2 p = content.anchoredPosition();
        // Each step takes off a share of what is left, which nears 0 without a definite arrival,
        // so the last unit counts as done.
        if (!(p.y > 1.0f))
            break;
        // With scrollSpeed 5 and a frame of 0.02 s, t is 0.1 and y goes 600, 540, 486. The clamp
        // keeps a long frame from carrying the content past 0.
        const float t = Mathf::Clamp01(scrollSpeed * world().time().deltaTime);
        content.SetAnchoredPosition(p * (1 - t));
        co_await Host::NextFrame{};
    }
    RepositionPlayerRow(newRank);
}

void LeaderboardUI::RepositionPlayerRow(std::int32_t newRank) {
    playerScoreRow->SetRankNumber(newRank);
    Host::Transform& row = playerScoreRow->transform();
    Host::Transform& list = Content();
    // Back in the list first: the count and index below refer to its children, and with this row
    // among them the clamp's upper bound is at least 0.
    row.SetParent(&list, true);
    const int slot = std::clamp(playerRowPosition - 1, 0, list.childCount() - 1);
    row.SetSiblingIndex(slot);
    // Every row the player passed, standing between the new slot and the old place, moves one
    // rank down; the rows below the old place keep their ranks.
    for (int i = slot + 1; i <= climbFromIndex_ && i < list.childCount(); ++i) {
        if (LeaderboardScore* passed = GetLeaderboardRow(i))
            passed->IncreaseRankNumber();
    }
}

void LeaderboardUI::FinishClimbNow() {
    // Stopped first, so the routine cannot go on moving the content or place the row a second
    // time.
    StopRoutine(climb_);
    climbing_ = false;
    if (!playerScoreRow)
        return;
    Host::Transform& row = playerScoreRow->transform();
    // If the row has already left the list, the index recorded by the routine still holds and must
    // not be replaced.
    if (row.parent() == &Content())
        climbFromIndex_ = row.GetSiblingIndex();  // still waiting out the delay
    playerScoreRow->UpdateScore(climbScore_);
    Host::RectTransform& content = *scrollRect->content;
    content.SetAnchoredPosition({content.anchoredPosition().x, 0});
    RepositionPlayerRow(climbRank_);
}

LeaderboardScore* LeaderboardUI::GetLeaderboardRow(int index) {
    const Host::Transform& list = Content();
    if (index < 0 || index >= list.childCount())
        return nullptr;
    return list.GetChild(index).gameObject().GetComponent<LeaderboardScore>();
}

std::vector<std::string> LeaderboardUI::Check(const LeaderboardUI& ui) {
    std::vector<std::string> out;
    // Draw puts maxRowsInView - playerRowPosition rows below the player. Position 10 of 9 would
    // give -1, ending the loop before the player's own row.
    if (ui.playerRowPosition < 1 || ui.playerRowPosition > ui.maxRowsInView) {
        out.push_back("playerRowPosition " + std::to_string(ui.playerRowPosition) +
                      " is not one of the view's slots 1 to maxRowsInView (" +
                      std::to_string(ui.maxRowsInView) + ")");
    }
    return out;
}

void LeaderboardUI::Describe(Host::Description<LeaderboardUI>& d) {
    d.Heading("Components");
    d.Field("uiHolder", &LeaderboardUI::uiHolder);
    d.Field("leaderboardScorePrefab", &LeaderboardUI::leaderboardScorePrefab);
    d.Field("scrollRect", &LeaderboardUI::scrollRect);
    d.Heading("Settings");
    d.Field("maxRowsInView", &LeaderboardUI::maxRowsInView);
    d.Field("playerRowPosition", &LeaderboardUI::playerRowPosition);
    d.Field("playerNameColor", &LeaderboardUI::playerNameColor);
    d.Heading("Scroll Settings");
    d.Field("scrollDelay", &LeaderboardUI::scrollDelay);
    d.Field("scrollOffset", &LeaderboardUI::scrollOffset);
    d.Field("scrollSpeed", &LeaderboardUI::scrollSpeed);
}

}  // namespace Vintrel::Gameplay::Leaderboard

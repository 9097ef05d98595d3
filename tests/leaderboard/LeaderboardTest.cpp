#include <gtest/gtest.h>

#include <cmath>

#include "tests/leaderboard/LeaderboardFixture.h"

using namespace Vintrel;
using namespace Vintrel::Testing;

namespace {

using Leaderboard = LeaderboardFixture;

std::vector<int> Span(int from, int to) {
    std::vector<int> v;
    for (int r = from; r <= to; ++r)
        v.push_back(r);
    return v;
}

// The first drawing fixes a random starting rank in [1000, 2000) at once; a later launch on
// the same device shows the saved rank, whatever it would draw; equal bounds give the bound.
TEST_F(Leaderboard, TheStartingRankIsDrawnOnceAndKept) {
    Launch();
    EXPECT_FALSE(Store().HasKey("player_rank")) << "drawn before the first frame, not at wake";
    Frame();
    const int rank = Store().GetInt("player_rank", -1);
    EXPECT_GE(rank, 1000);
    EXPECT_LT(rank, 2000);
    EXPECT_EQ(ui->PlayerScoreRow()->GetRank(), rank);
    EXPECT_GE(manager->RandomChangeAmount(), 5);
    EXPECT_LT(manager->RandomChangeAmount(), 10);

    world.random().Seed(99);
    manager->initialRankConstraints = {1500, 1500};
    manager->DrawLeaderboard();
    EXPECT_EQ(ui->PlayerScoreRow()->GetRank(), rank);
    Store().DeleteKey("player_rank");
    manager->DrawLeaderboard();
    EXPECT_EQ(Store().GetInt("player_rank", -1), 1500);
}

// The drawing with c = 5 around rank 100: eight rows, the invented ones with a pooled name and
// flag and the template's score text, the player's in its colour, without a flag, with the
// saved score; with c = 0 the player's row comes first.
TEST_F(Leaderboard, TheDrawingSurroundsThePlayersRow) {
    Launch();
    Frame();
    Store().SetString("player_name", "Zed");
    ui->Draw(5, 100, "Zed", 250);
    Frame();
    ASSERT_EQ(Ranks(), Span(95, 102));
    const auto rows = Rows();
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->rankText->text, "#" + std::to_string(95 + i));
        EXPECT_NE(std::find(data->names.begin(), data->names.end(), rows[i]->nameText->text),
                  data->names.end());
        EXPECT_NE(rows[i]->flagImage->sprite.get(), nullptr);
        EXPECT_EQ(rows[i]->scoreText->text, "-");
    }
    LeaderboardScore& player = *rows[5];
    EXPECT_EQ(ui->PlayerScoreRow(), &player);
    EXPECT_EQ(player.rankText->text, "#100");
    EXPECT_EQ(player.nameText->text, "Zed");
    EXPECT_EQ(player.nameText->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_FALSE(player.flagImage->enabled());
    EXPECT_EQ(player.scoreText->text, "250");

    ui->Draw(0, 40, "Zed", 0);
    Frame();
    EXPECT_EQ(Ranks(), Span(40, 42));
    EXPECT_EQ(ui->PlayerScoreRow(), Rows()[0]);
}

// Rows of the first drawing stay children until the frame ends; the second's come after them.
TEST_F(Leaderboard, TwoDrawingsInOneFrame) {
    manager->drawLeaderboardOnStart = false;
    Launch();
    Frame();
    ui->Draw(4, 100, "you", 0);
    ui->Draw(5, 200, "you", 0);
    EXPECT_EQ(content->transform().childCount(), 7 + 8);
    EXPECT_EQ(Rows()[7]->GetRank(), 195);
    Frame();
    EXPECT_EQ(Ranks(), Span(195, 202));
}

struct Climb {
    int change;
    int newRank;
    std::vector<int> ranks;  // after the climb, top to bottom
};

// The climb saves R - c + 4 at once and ends with the player in slot 5; every row the player
// passed moves one rank down, so no rank shows twice (with c = 8 as well).
TEST_F(Leaderboard, TheClimbSavesTheNewRankAndRenumbersThePassedRows) {
    const std::vector<Climb> cases = {
        {6, 98, {94, 95, 96, 97, 98, 99, 100, 101, 102}},
        {4, 100, {96, 97, 98, 99, 100, 101, 102}},
        {5, 99, {95, 96, 97, 98, 99, 100, 101, 102}},
        {8, 96, {92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102}},
    };
    Launch();
    Frame();
    for (const Climb& c : cases) {
        SCOPED_TRACE(c.change);
        Store().SetInt("player_rank", 100);
        manager->rankChangeConstraints = {c.change, c.change};
        manager->DrawLeaderboard();
        manager->ToggleLeaderboard(true, true);
        Frame();
        EXPECT_EQ(Store().GetInt("player_rank", -1), 100) << "nothing before the delay";
        Frame(60);
        EXPECT_EQ(Store().GetInt("player_rank", -1), c.newRank) << "saved before the animation";
        EXPECT_TRUE(ui->IsClimbing());
        Frame(60 * 6);
        EXPECT_FALSE(ui->IsClimbing());
        EXPECT_EQ(Ranks(), c.ranks);
        EXPECT_EQ(ui->PlayerScoreRow()->transform().GetSiblingIndex(), 4);
        EXPECT_EQ(ui->PlayerScoreRow()->GetRank(), c.newRank);
        EXPECT_LE(content->anchoredPosition().y, 1.0f);
    }
}

// A second climb without a new drawing works from the same drawing: the same rank again.
TEST_F(Leaderboard, AClimbUsesTheLatestDrawing) {
    Launch();
    Frame();
    Store().SetInt("player_rank", 100);
    manager->rankChangeConstraints = {9, 9};
    manager->DrawLeaderboard();
    manager->rankChangeConstraints = {7, 7};
    manager->DrawLeaderboard();
    manager->secondsToToggleLeaderboard = 0;
    manager->ToggleLeaderboard(true, true);
    Frame(2);
    EXPECT_EQ(Store().GetInt("player_rank", -1), 97);
    Store().SetInt("player_rank", 100);
    manager->ToggleLeaderboard(true, true);
    Frame(2);
    EXPECT_EQ(Store().GetInt("player_rank", -1), 97);
}

// Near the top the change amount is held so that the climb ends at rank 1; the places above
// rank 1 stand empty.
TEST_F(Leaderboard, RanksStayAtOneOrMore) {
    Launch();
    Frame();
    Store().SetInt("player_rank", 2);
    manager->rankChangeConstraints = {9, 9};
    manager->DrawLeaderboard();
    EXPECT_EQ(manager->RandomChangeAmount(), 5);
    Frame();
    EXPECT_EQ(Rows()[0]->rankText->text, "");
    EXPECT_EQ(Rows()[0]->nameText->text, "");
    manager->secondsToToggleLeaderboard = 0;
    manager->ToggleLeaderboard(true, true);
    Frame(60 * 6);
    EXPECT_EQ(Store().GetInt("player_rank", -1), 1);
    EXPECT_EQ(Ranks(), (std::vector<int>{-3, -2, -1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(Rows()[4]->rankText->text, "#1");
}

// Showing brings the player's row into sight (here slot 5, with the offset of four rows) and
// saves nothing; hiding only hides.
TEST_F(Leaderboard, ShowingAndHidingWithoutAClimb) {
    Launch();
    Frame();
    ui->scrollOffset = -4 * kRowHeight;
    Store().SetInt("player_rank", 500);
    manager->rankChangeConstraints = {8, 8};
    manager->DrawLeaderboard();
    manager->ToggleLeaderboard(true, false);
    Frame(30);
    EXPECT_FALSE(screen->activeSelf()) << "after the delay only";
    Frame(31);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_NEAR(content->anchoredPosition().y, 4 * kRowHeight, 1e-3);
    // The player's row stands in the view's fifth slot from its top.
    const float viewTop = scroll->transform().position().y + 3.5f * kRowHeight;
    EXPECT_NEAR(ui->PlayerScoreRow()->transform().position().y, viewTop - 4 * kRowHeight, 1e-3);
    EXPECT_EQ(Store().GetInt("player_rank", -1), 500);
    Frame(60 * 5);
    EXPECT_FALSE(ui->IsClimbing());
    EXPECT_EQ(ui->PlayerScoreRow()->GetRank(), 500);

    manager->ToggleLeaderboard(false, false);
    Frame(61);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_NEAR(content->anchoredPosition().y, 4 * kRowHeight, 1e-3);
    EXPECT_EQ(Store().GetInt("player_rank", -1), 500);
}

// At 60 frames per second with speed 3 the list approaches its top by 5 % a frame: from y = 500
// that is 122 steps, ending near 0.96, and the row drops in the frame after.
TEST_F(Leaderboard, TheClimbApproachesTheTopFrameByFrame) {
    Launch();
    Frame();
    Store().SetInt("player_rank", 100);
    manager->rankChangeConstraints = {6, 6};
    manager->DrawLeaderboard();
    ui->ToggleUI(true);
    ui->ScrollPlayerToTop(0, 98);
    content->SetAnchoredPosition({0, 500});
    Frame(59);
    int steps = 0;
    float last = content->anchoredPosition().y;
    while (ui->IsClimbing() && steps < 1000) {
        Frame();
        const float y = content->anchoredPosition().y;
        if (y < last)
            ++steps;
        last = y;
    }
    EXPECT_EQ(steps, 122);
    EXPECT_NEAR(last, 500 * std::pow(0.95, 122), 0.01);
    EXPECT_EQ(ui->PlayerScoreRow()->transform().GetSiblingIndex(), 4);
}

TEST_F(Leaderboard, AClimbAlreadyAtTheTopOrWithABigStepEndsAtOnce) {
    Launch();
    Frame();
    for (const float speed : {3.0f, 600.0f}) {
        SCOPED_TRACE(speed);
        ui->scrollSpeed = speed;
        ui->Draw(6, 100, "you", 0);
        ui->ToggleUI(true);
        ui->scrollDelay = 0.5f;
        ui->ScrollPlayerToTop(0, 98);
        content->SetAnchoredPosition({0, speed > 100 ? 300.0f : 1.0f});
        Frame(30);
        if (speed > 100) {
            EXPECT_TRUE(ui->IsClimbing());
            EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
            Frame();
        }
        EXPECT_FALSE(ui->IsClimbing());
        EXPECT_EQ(ui->PlayerScoreRow()->transform().parent(), &content->transform());
        EXPECT_EQ(ui->PlayerScoreRow()->GetRank(), 98);
    }
}

// Hiding the screen mid-climb finishes the climb at once; a new drawing mid-climb stops it and
// leaves no stray row in the viewport.
TEST_F(Leaderboard, HidingOrDrawingDuringAClimb) {
    Launch();
    Frame();
    ui->Draw(6, 100, "you", 0);
    ui->ToggleUI(true);
    content->SetAnchoredPosition({0, 500});
    ui->ScrollPlayerToTop(7, 98);
    Frame(70);
    ASSERT_TRUE(ui->IsClimbing());
    ASSERT_NE(ui->PlayerScoreRow()->transform().parent(), &content->transform());
    ui->ToggleUI(false);
    EXPECT_FALSE(ui->IsClimbing());
    EXPECT_EQ(Ranks(), (std::vector<int>{94, 95, 96, 97, 98, 99, 100, 101, 102}));
    EXPECT_EQ(ui->PlayerScoreRow()->scoreText->text, "7");

    ui->ToggleUI(true);
    content->SetAnchoredPosition({0, 500});
    ui->ScrollPlayerToTop(7, 98);
    Frame(70);
    Host::Transform* viewport = content->transform().parent();
    const int inViewport = viewport->childCount();
    ui->Draw(5, 100, "you", 0);
    Frame();
    EXPECT_FALSE(ui->IsClimbing());
    EXPECT_EQ(viewport->childCount(), inViewport - 1);
    EXPECT_EQ(Ranks(), Span(95, 102));
}

// Pools that are empty give rows without a name or flag instead of reading outside them.
TEST_F(Leaderboard, EmptyPoolsDrawRowsWithoutNamesOrFlags) {
    data->names.clear();
    data->flags.clear();
    Launch();
    Frame();
    for (LeaderboardScore* row : Rows()) {
        if (row != ui->PlayerScoreRow()) {
            EXPECT_EQ(row->nameText->text, "");
            EXPECT_EQ(row->flagImage->sprite.get(), nullptr);
        }
    }
}

}  // namespace

/*
 * Walks a conversant through small dialogue graphs and checks its state and the notifications
 * collected in events. StartDialogue opens on the root's line; Next then either moves to a line of
 * the other party or offers the answers; SelectChoice goes on to the answer's follow-up or begins
 * a delayed quit, which needs frames to run. In the graphs, 'O' nodes are lines of the other
 * party, while 'W' and 'C' nodes are answers for the player. Tests clear events just before the
 * step they measure.
 */
#include "tests/dialogue/DialogueFixture.h"

using namespace Vintrel;
using namespace Vintrel::Testing;
using Gameplay::Dialogues::AIConverstant;

namespace {

using Conversation = ConversationFixture;
using Strings = std::vector<std::string>;

TEST_F(Conversation, IdleUntilStartedThenSpeakingTheRootLine) {
    // The getters have to work with no dialogue set, giving empty results instead of failing.
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_EQ(conversant->GetText(), "");
    EXPECT_TRUE(conversant->GetChoices().empty());
    EXPECT_FALSE(conversant->HasNext());

    const auto d = MakeDialogue({{'O', "root", "Hello there", {"bye"}}, {'O', "bye", "Bye", {}}});
    conversant->StartDialogue(*d);
    EXPECT_TRUE(conversant->IsActive());
    EXPECT_FALSE(conversant->IsChoosing());
    EXPECT_EQ(conversant->GetText(), "Hello there");
    EXPECT_TRUE(conversant->HasNext());
    EXPECT_EQ(events, Strings{"updated"});
}

TEST_F(Conversation, ARootWithThreeAnswersOffersThemInChildOrderAndKeepsItsLine) {
    const auto d = MakeDialogue({
        {'O', "root", "Which flavour?", {"mint", "cherry", "plain"}},
        {'W', "mint", "Mint", {}},
        {'C', "cherry", "Cherry", {}},
        {'W', "plain", "Plain", {}},
    });
    conversant->StartDialogue(*d);
    conversant->Next();
    EXPECT_TRUE(conversant->IsChoosing());
    // Next has not left the root: it only switched to choosing, so the question can stay in view
    // beside its answers.
    EXPECT_EQ(conversant->GetText(), "Which flavour?");
    EXPECT_EQ(NamesOf(conversant->GetChoices()), (Strings{"mint", "cherry", "plain"}));
    // One update comes from the start and one from offering the answers.
    EXPECT_EQ(events, (Strings{"updated", "updated"}));
}

TEST_F(Conversation, ANodeWithBothKindsOfChildrenAlwaysOffersTheAnswers) {
    const auto d = MakeDialogue({
        {'O', "root", "?", {"reply", "answer"}},
        {'O', "reply", "never reached", {}},
        {'W', "answer", "A", {}},
    });
    conversant->StartDialogue(*d);
    conversant->Next();
    EXPECT_TRUE(conversant->IsChoosing());
    // The reply is listed first and still loses: with an answer among the children, Next stays on
    // the root and offers it.
    EXPECT_EQ(conversant->CurrentNode()->name, "root");
}

TEST_F(Conversation, TwoRepliesAreEachPickedAboutHalfTheTime) {
    const auto d = MakeDialogue({
        {'O', "root", "", {"heads", "tails"}},
        {'O', "heads", "", {}},
        {'O', "tails", "", {}},
    });
    constexpr int kRuns = 4000;
    int heads = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Starting over needs no quit in between: it replaces the conversation still active from
        // the previous pass and returns to the root.
        conversant->StartDialogue(*d);
        conversant->Next();
        ASSERT_FALSE(conversant->IsChoosing());
        const std::string picked = conversant->CurrentNode()->name;
        ASSERT_TRUE(picked == "heads" || picked == "tails") << picked;
        heads += picked == "heads";
    }
    // Binomial(4000, 0.5): a standard deviation of about 32 picks.
    EXPECT_NEAR(heads, kRuns / 2, 160);
}

TEST_F(Conversation, ChoosingAnAnswerWithAFollowUpMovesOnToItInOneUpdate) {
    const auto d = MakeDialogue({
        {'O', "root", "Ready?", {"yes"}},
        {'C', "yes", "Yes", {"great"}},
        {'O', "great", "Great!", {}},
    });
    conversant->StartDialogue(*d);
    conversant->Next();
    events.clear();
    conversant->SelectChoice(*conversant->GetChoices().at(0));
    EXPECT_FALSE(conversant->IsChoosing());
    EXPECT_EQ(conversant->GetText(), "Great!");  // the answer's own text is never a shown line
    // Passing through the answer raises nothing of its own, so listeners never see a state with
    // the answer as the current line.
    EXPECT_EQ(events, Strings{"updated"});
}

TEST_F(Conversation, AnAnswerWithoutFollowUpQuitsAfterTheDelayRaisingUpdateThenQuit) {
    const auto d = MakeDialogue({{'O', "root", "Sure?", {"no"}}, {'W', "no", "No", {}}});
    conversant->secondsToQuit = 0.5f;
    conversant->StartDialogue(*d);
    conversant->Next();
    events.clear();
    conversant->SelectChoice(*conversant->GetChoices().at(0));
    EXPECT_TRUE(conversant->IsActive());
    EXPECT_FALSE(conversant->IsChoosing());
    // During the delay the chosen answer is the current node and no event has been raised yet;
    // both events come when the quit runs out.
    EXPECT_EQ(conversant->CurrentNode()->name, "no");
    EXPECT_TRUE(events.empty());
    // Stops three frames short of the delay, so rounding in the division cannot end the
    // conversation early. The 0.1 seconds that follow must then cross it.
    Frame(static_cast<int>(0.5f / kDt) - 3);
    EXPECT_TRUE(conversant->IsActive()) << "ended before its delay";
    Seconds(0.1f);
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_EQ(conversant->CurrentNode(), nullptr);
    EXPECT_EQ(conversant->GetText(), "");
    EXPECT_EQ(events, (Strings{"updated", "quit"}));
}

// Quit() only hands back a routine. Dropping the handle without running it must leave the
// conversation alone, even after two seconds, which is longer than the default delay of one
// second.
TEST_F(Conversation, TheQuitRoutineChangesNothingUntilItRuns) {
    const auto d = MakeDialogue({{'O', "root", "Hi", {}}});
    conversant->StartDialogue(*d);
    { Host::Routine unused = conversant->Quit(); }
    Seconds(2);
    EXPECT_TRUE(conversant->IsActive());
}

// Kept as designed: a pending quit ends whatever conversation is active when it runs out.
TEST_F(Conversation, ADialogueStartedDuringAPendingQuitEndsWhenThatDelayRunsOut) {
    const auto first = MakeDialogue({{'O', "root", "One", {"ok"}}, {'W', "ok", "Ok", {}}});
    const auto second = MakeDialogue({{'O', "root", "Two", {"more"}}, {'O', "more", "...", {}}});
    conversant->StartDialogue(*first);
    conversant->Next();
    conversant->SelectChoice(*conversant->GetChoices().at(0));  // quits in one second
    Seconds(0.5f);
    conversant->StartDialogue(*second);
    EXPECT_EQ(conversant->GetText(), "Two");
    Seconds(0.5f);
    // The delay still counts from the choice made in the first dialogue: 0.5 seconds before the
    // restart and 0.5 after it make up the full second. The second root has a line left to go to,
    // so it did not end by itself.
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_EQ(events.back(), "quit");
}

TEST_F(Conversation, StartingAgainWhileChoosingOpensOnTheNewRootsLine) {
    const auto d = MakeDialogue({
        {'O', "root", "Pick", {"a", "b"}},
        {'W', "a", "A", {}},
        {'C', "b", "B", {}},
    });
    conversant->StartDialogue(*d);
    conversant->Next();
    ASSERT_TRUE(conversant->IsChoosing());
    conversant->StartDialogue(*d);
    // StartDialogue has to reset the choosing state; left over, it would present the new root as a
    // question already opened.
    EXPECT_FALSE(conversant->IsChoosing());
    EXPECT_EQ(conversant->GetText(), "Pick");
}

TEST_F(Conversation, MisuseIsLoggedNamingTheObjectAndTheDialogueAndChangesNothing) {
    const auto empty = MakeDialogue({}, "dialogues/empty.json");
    // A dialogue without nodes has no root to open on, so it is refused before any state changes
    // or any event is raised.
    conversant->StartDialogue(*empty);
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(
        LoggedError("PlayerConversant on 'Conversant': cannot start dialogue "
                    "'dialogues/empty.json': it has no nodes"));

    const auto d = MakeDialogue({{'O', "root", "The end", {}}}, "dialogues/short.json");
    conversant->StartDialogue(*d);
    events.clear();
    conversant->Next();
    // A line without children does not end the conversation: Next logs an error, stays on the line
    // and raises no event.
    EXPECT_EQ(conversant->GetText(), "The end");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(LoggedError("Next() in dialogue 'dialogues/short.json' at node 'root'"));
}

TEST_F(Conversation, TheOtherPartyStartsItsDialogueOnTheScenesConversant) {
    const auto d = MakeDialogue({{'O', "root", "Psst!", {}}}, "dialogues/psst.json");
    GameObject& npc = world.CreateObject("Vendor");
    auto& party = npc.AddComponent<AIConverstant>();
    // The party is never handed a conversant; StartConverstation finds one in the scene itself.
    // Without a dialogue it only logs.
    party.StartConverstation();
    EXPECT_TRUE(LoggedError("AIConverstant on 'Vendor': no dialogue is set"));
    party.dialogue = d.get();
    party.StartConverstation();
    EXPECT_EQ(conversant->GetText(), "Psst!");

    // A conversant on an inactive object does not count as present. Clearing the errors leaves
    // only the message from the call below to match.
    conversant->gameObject().SetActive(false);
    errors.clear();
    party.StartConverstation();
    EXPECT_TRUE(
        LoggedError("AIConverstant on 'Vendor': the scene has no active "
                    "PlayerConversant to start dialogue 'dialogues/psst.json' on"));
}

}  // namespace

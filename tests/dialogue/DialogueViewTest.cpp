/*
 * Plays dialogues through the view on a built canvas and checks what the player would see: the
 * line, the answers' order and sprites, and where they stand. Starting a dialogue or clicking an
 * answer updates text and buttons within the call, so many checks run with no frame in between.
 * Frames are stepped where something needs time: the old buttons going away, the list stacking its
 * buttons, and the delayed quit.
 */
#include "dialogue/ChoiceOrder.h"
#include "host/ui/Canvas.h"
#include "tests/dialogue/DialogueFixture.h"

using namespace Vintrel;
using namespace Vintrel::Testing;

namespace {

using DialogueView = DialogueViewFixture;
using Strings = std::vector<std::string>;

// Top edge on a canvas of 1080 by 1920. Here y grows upwards, so the higher of two buttons has the
// larger value.
float TopOf(const Host::GameObject& o) {
    const Rect r = Host::CanvasRectOf(o, {1080, 1920});
    return r.yMax();
}

TEST_F(DialogueView, HidesItselfWhenItWakesWithoutAConversation) {
    // The fixture has already activated the canvas, so the view woke before this line. It stays
    // subscribed while hidden, which lets a later StartDialogue bring it back.
    EXPECT_FALSE(viewObject->activeSelf());
    EXPECT_EQ(conversant->onConversationUpdated.SubscriberCount(),
              2u);  // the fixture's and the view's
}

TEST_F(DialogueView, ARootWithAnswersIsChoosingWhenStartDialogueReturns) {
    const auto d = MakeDialogue({
        {'O', "root", "Cone or cup?", {"cone", "cup", "both"}},
        {'C', "cone", "A cone", {}},
        {'W', "cup", "A cup", {}},
        {'W', "both", "Both", {}},
    });
    conversant->StartDialogue(*d);
    EXPECT_TRUE(conversant->IsChoosing());
    EXPECT_TRUE(viewObject->activeSelf());
    EXPECT_TRUE(choices->activeSelf());
    EXPECT_TRUE(line->activeSelf());
    EXPECT_EQ(lineText->text, "Cone or cup?");
    EXPECT_EQ(Labels(), (Strings{"A cone", "A cup", "Both"}));
}

TEST_F(DialogueView, CorrectAnswersGoOnTopInReverseThenWrongOnesInOrderOnTheirSprites) {
    const auto d = MakeDialogue({
        {'O', "root", "Q", {"W1", "C1", "W2", "C2"}},
        {'W', "W1", "W1", {}},
        {'C', "C1", "C1", {}},
        {'W', "W2", "W2", {}},
        {'C', "C2", "C2", {}},
    });
    conversant->StartDialogue(*d);
    // Each correct answer goes to the front and each wrong one to the end: W1, then C1 W1, then C1
    // W1 W2, then C2 C1 W1 W2.
    EXPECT_EQ(Labels(), (Strings{"C2", "C1", "W1", "W2"}));
    for (GameObject* b : Buttons()) {
        const bool isCorrect = LabelOf(*b)[0] == 'C';
        EXPECT_EQ(b->GetComponent<Host::Image>()->sprite.get(),
                  isCorrect ? correct.get() : wrong.get())
            << LabelOf(*b);
    }
    Frame();
    const auto buttons = Buttons();
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GT(TopOf(*buttons[i - 1]), TopOf(*buttons[i])) << "stacked top to bottom";
}

// The terminal player lists answers with ShownChoiceOrder: it must match the buttons.
TEST_F(DialogueView, TheButtonsReadInTheOrderThatToolsShow) {
    for (const std::string pattern : {"C", "W", "CC", "WW", "CWW", "WWC", "CWCW", "WCCWC"}) {
        std::vector<NodeRow> rows{{'O', "root", "?", {}}};
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            // The index keeps names unique, since links go by name: "CWW" gives C0, W1, W2. The
            // root is reached as rows[0] each time because push_back may move the rows and leave a
            // kept reference dangling.
            const std::string name = pattern[i] + std::to_string(i);
            rows[0].children.push_back(name);
            rows.push_back({pattern[i], name, name, {}});
        }
        const auto d = MakeDialogue(rows);
        conversant->StartDialogue(*d);
        Strings expected;
        for (const DialogueNode* n :
             Gameplay::Dialogues::ShownChoiceOrder(conversant->GetChoices()))
            expected.push_back(n->text);
        Frame();  // the old set goes
        EXPECT_EQ(Labels(), expected) << pattern;
    }
}

TEST_F(DialogueView, AClickedSetIsGoneAtTheEndOfTheFrameAndOnlyTheNewAnswersAreStacked) {
    const auto d = MakeDialogue({
        {'O', "root", "First?", {"a", "b"}},
        {'W', "a", "A", {"next"}},
        {'C', "b", "B", {"next"}},
        {'O', "next", "Second?", {"x", "y", "z"}},
        {'W', "x", "X", {}},
        {'W', "y", "Y", {}},
        {'C', "z", "Z", {}},
    });
    conversant->StartDialogue(*d);
    Frame();
    // The first set reads B, A. X and Y are appended behind it and the correct Z goes to the
    // front, hence Z, B, A, X, Y until the frame ends.
    Click("A");
    // In the frame of the click the new buttons exist beside the clicked set.
    EXPECT_EQ(Labels(), (Strings{"Z", "B", "A", "X", "Y"}));
    EXPECT_EQ(lineText->text, "Second?");
    Frame();
    EXPECT_EQ(Labels(), (Strings{"Z", "X", "Y"}));
    const auto buttons = Buttons();
    EXPECT_GT(TopOf(*buttons[0]), TopOf(*buttons[1]));
    EXPECT_GT(TopOf(*buttons[1]), TopOf(*buttons[2]));
    // The first button sits at the top of the list.
    EXPECT_FLOAT_EQ(TopOf(*buttons[0]), TopOf(*choices));
}

TEST_F(DialogueView, AChainOfRepliesShowsOnlyItsLastLineAndStartsTheQuitInTheSameUpdate) {
    const auto d = MakeDialogue({
        {'O', "root", "One", {"two"}},
        {'O', "two", "Two", {"three"}},
        {'O', "three", "Three", {"four"}},
        {'O', "four", "Four", {}},
    });
    Strings shownAtEachUpdate;
    // Subscribed after the view, so in each update the view's handler runs first and moves on to
    // the next reply before this one is reached. The update for "One" encloses those for "Two",
    // "Three" and "Four"; by the time they unwind, the text is "Four" for all of them.
    conversant->onConversationUpdated.Subscribe(
        [&] { shownAtEachUpdate.push_back(lineText->text); });
    conversant->StartDialogue(*d);
    EXPECT_EQ(lineText->text, "Four");
    EXPECT_EQ(world.routines().RunningCount(), 1u) << "the quit routine";
    // The nested updates all ran before the outer one's later subscribers: no frame came
    // between them, so nothing but the last line was ever drawn.
    EXPECT_EQ(shownAtEachUpdate, (Strings{"Four", "Four", "Four", "Four"}));
    Seconds(1);
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_FALSE(viewObject->activeSelf());
    EXPECT_EQ(lineText->text, "");
    EXPECT_EQ(events.back(), "quit");
}

TEST_F(DialogueView, ALineWithoutTextHidesThePanelAndTheConversationGoesOn) {
    const auto d = MakeDialogue({
        {'O', "root", "", {"ok"}},
        {'C', "ok", "Ok", {}},
    });
    conversant->StartDialogue(*d);
    EXPECT_FALSE(line->activeSelf());
    EXPECT_TRUE(conversant->IsChoosing());
    EXPECT_EQ(Labels(), Strings{"Ok"});
}

TEST_F(DialogueView, AnAnswerWithoutFollowUpKeepsTheButtonsUntilTheQuit) {
    const auto d = MakeDialogue({
        {'O', "root", "Bye?", {"bye"}},
        {'C', "bye", "Bye!", {}},
    });
    conversant->StartDialogue(*d);
    Frame();
    Click("Bye!");
    // The quit delay is left at its default. The first wait must end before it and the two
    // together after it, so changing that default can break this test.
    Seconds(0.5f);
    EXPECT_TRUE(viewObject->activeSelf());
    EXPECT_TRUE(choices->activeSelf());
    EXPECT_EQ(lineText->text, "Bye?");
    Seconds(0.5f);
    EXPECT_FALSE(viewObject->activeSelf());
    EXPECT_EQ(lineText->text, "");
}

TEST_F(DialogueView, ALoopOfRepliesIsCutLoggedAndEndsTheConversation) {
    const auto d = MakeDialogue({
        {'O', "root", "Round", {"again"}},
        {'O', "again", "and round", {"root"}},
    });
    conversant->StartDialogue(*d);
    EXPECT_TRUE(
        LoggedError("DialogueUI on 'Canvas/Dialogue': the other party's lines of "
                    "dialogue 'dialogues/test.json'"));
    // Root and again are the only two lines here; a third step would show root a second time.
    EXPECT_TRUE(LoggedError("the walk stops after 2 lines"));
    Seconds(1);
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_FALSE(viewObject->activeSelf());
}

TEST_F(DialogueView, AButtonClickedAfterTheViewIsGoneDoesNothing) {
    const auto d = MakeDialogue({
        {'O', "root", "?", {"a"}},
        {'W', "a", "A", {"after"}},
        {'O', "after", "!", {}},
    });
    conversant->StartDialogue(*d);
    Host::Button* button = Buttons().at(0)->GetComponent<Host::Button>();
    // Only the view component is destroyed, and the test relies on the button outliving it. If the
    // click still got through, the conversation would move on to "after" and IsChoosing would turn
    // false.
    world.Destroy(*view);
    Frame();
    button->Click();
    EXPECT_TRUE(conversant->IsChoosing());
    EXPECT_EQ(conversant->onConversationUpdated.SubscriberCount(), 1u);
}

}  // namespace

/*
 * Loads small graphs from node tables with MakeDialogue and checks how links between nodes
 * resolve. A link is a name looked up among the loaded nodes, and the lists for the player and the
 * other party split the same children while keeping their order. No world or view is involved: the
 * tests ask the dialogue object alone.
 */
#include <stdexcept>

#include "tests/dialogue/DialogueFixture.h"

using namespace Vintrel::Testing;

namespace {

TEST(DialogueGraph, ChildrenKeepTheirOrderAndSplitBySpeakerWithoutLoss) {
    const auto d = MakeDialogue({
        {'O', "root", "Hi", {"B", "A", "missing", "C", "A"}},
        {'O', "B", "b", {}},
        {'W', "A", "a", {}},
        {'C', "C", "c", {}},
    });
    const DialogueNode& root = d->GetRootNode();
    EXPECT_EQ(root.name, "root");
    // A name without a node is skipped; a name listed twice yields its node twice.
    EXPECT_EQ(NamesOf(d->GetAllChildNodes(root)), (std::vector<std::string>{"B", "A", "C", "A"}));
    // 'W' and 'C' rows both count as player nodes, so A, C and the repeated A come here and B goes
    // to the other list: three and one add up to the four children above.
    EXPECT_EQ(NamesOf(d->GetPlayerChildren(root)), (std::vector<std::string>{"A", "C", "A"}));
    EXPECT_EQ(NamesOf(d->GetAIChildren(root)), (std::vector<std::string>{"B"}));
}

TEST(DialogueGraph, NodesWithoutChildrenOrOnlyUnknownNamesHaveNone) {
    const auto d = MakeDialogue({
        {'O', "root", "", {"nobody", "nowhere"}},
        {'O', "leaf", "", {}},
    });
    for (const DialogueNode& n : d->GetAllNodes()) {
        EXPECT_TRUE(d->GetAllChildNodes(n).empty()) << n.name;
        EXPECT_TRUE(d->GetPlayerChildren(n).empty()) << n.name;
        EXPECT_TRUE(d->GetAIChildren(n).empty()) << n.name;
    }
}

TEST(DialogueGraph, ALaterNodeWithTheSameNameIsTheOneLinksReach) {
    const auto d = MakeDialogue({
        {'O', "root", "", {"twin"}},
        {'O', "twin", "first", {}},
        {'O', "twin", "second", {}},
    });
    const auto children = d->GetAllChildNodes(d->GetRootNode());
    ASSERT_EQ(children.size(), 1u);
    // Compared by address, so it must be the third row itself and not a copy.
    EXPECT_EQ(children[0], &d->GetAllNodes()[2]);
    EXPECT_EQ(children[0]->text, "second");
}

TEST(DialogueGraph, TheRootOfADialogueWithoutNodesIsAnOutOfRangeErrorNamingIt) {
    const auto d = MakeDialogue({}, "dialogues/empty.json");
    try {
        (void)d->GetRootNode();
        FAIL() << "an empty dialogue had a root";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'dialogues/empty.json' has no nodes"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace

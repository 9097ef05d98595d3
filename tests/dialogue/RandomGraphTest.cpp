// Seeded random graphs played through the view: the checker's loop rule and the view's walk
// agree, and no graph leaves the conversation stuck.

#include <gtest/gtest.h>

#include <random>

#include "dialogue/DialogueChecks.h"
#include "tests/dialogue/DialogueFixture.h"

using namespace Vintrel;
using namespace Vintrel::Testing;

namespace {

constexpr std::string_view kLoopFinding = "follow one another with no answer between them";
constexpr std::string_view kLoopCut = "loop without an answer between them";

// Two to eight nodes with up to three children each; a child may name no node.
std::vector<NodeRow> RandomRows(std::mt19937& rng) {
    const int n = std::uniform_int_distribution<int>(2, 8)(rng);
    std::uniform_int_distribution<int> who(0, 4), childCount(0, 3), child(0, n);
    std::vector<NodeRow> rows;
    for (int i = 0; i < n; ++i) {
        const int w = who(rng);
        NodeRow row{w < 3 ? 'O' : (w == 3 ? 'W' : 'C'), "n" + std::to_string(i), "", {}};
        row.text = row.name;
        for (int c = childCount(rng); c > 0; --c) {
            const int k = child(rng);
            row.children.push_back(k == n ? "missing" : "n" + std::to_string(k));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

class RandomGraphs : public DialogueViewFixture {
protected:
    std::vector<GameObject*> LiveButtons() const {
        std::vector<GameObject*> out;
        for (GameObject* b : Buttons()) {
            if (!b->isDestroyPending())
                out.push_back(b);
        }
        return out;
    }
};

TEST_F(RandomGraphs, AWalkIsCutOnlyInALoopTheCheckerReportsAndNoConversationGetsStuck) {
    conversant->secondsToQuit = 0.05f;
    std::mt19937 rng(2026);
    std::vector<std::unique_ptr<Dialogue>> dialogues;  // kept: buttons of old ones may linger
    int cutWalks = 0, ended = 0;
    for (int graph = 0; graph < 300; ++graph) {
        const std::vector<NodeRow> rows = RandomRows(rng);
        dialogues.push_back(MakeDialogue(rows));
        const Dialogue& d = *dialogues.back();
        bool loopReported = false;
        for (const std::string& m : Gameplay::Dialogues::CheckDialogue(d))
            loopReported = loopReported || m.find(kLoopFinding) != std::string::npos;

        std::string trace;
        for (const NodeRow& r : rows) {
            trace += std::string(1, r.who) + " " + r.name + " ->";
            for (const std::string& c : r.children)
                trace += " " + c;
            trace += "\n";
        }
        errors.clear();
        conversant->StartDialogue(*dialogues.back());
        for (int pick = 0; pick < 12 && conversant->IsActive(); ++pick) {
            if (conversant->IsChoosing()) {
                const auto buttons = LiveButtons();
                ASSERT_FALSE(buttons.empty()) << "choosing with no answer to press\n" << trace;
                const auto k =
                    std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(rng);
                buttons[k]->GetComponent<Host::Button>()->Click();
            }
            Seconds(conversant->secondsToQuit);
            // A conversation rests only while the player is to choose; any other state ends
            // within the quit delay.
            ASSERT_TRUE(!conversant->IsActive() || conversant->IsChoosing()) << trace;
        }
        ended += conversant->IsActive() ? 0 : 1;
        for (const std::string& e : errors) {
            const bool cut = e.find(kLoopCut) != std::string::npos;
            EXPECT_TRUE(cut) << "unexpected error: " << e << "\n" << trace;
            EXPECT_TRUE(!cut || loopReported) << "cut without a finding: " << e << "\n" << trace;
            cutWalks += cut ? 1 : 0;
        }
    }
    // The table of seeds exercises both sides of the rule.
    EXPECT_GT(cutWalks, 0);
    EXPECT_GT(ended, 100);
}

}  // namespace

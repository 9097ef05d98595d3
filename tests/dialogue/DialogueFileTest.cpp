/*
 * Writes dialogue files into a temporary content directory and reads them back through the asset
 * store in two ways. Load builds a usable Dialogue from the file, while CheckFile returns a list
 * of messages about mistakes in its fields or its graph, empty when there are none. A graph
 * mistake is reported by the checker but does not stop the load. The broken graphs form a table,
 * each row with the messages it must produce.
 */
#include <fstream>

#include "host/scenefile/AssetStore.h"
#include "tests/dialogue/DialogueFixture.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Modules {
void Register_dialogue(Host::ComponentRegistry&);
}

using namespace Vintrel;
using namespace Vintrel::Testing;

namespace {

class DialogueFiles : public ::testing::Test {
protected:
    // Registration comes before any load, so that the store can resolve the type name written in
    // each file.
    DialogueFiles() { Modules::Register_dialogue(registry); }

    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir.path() / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the store opens the file.
        std::ofstream(dir.path() / rel) << text;
    }
    // A dialogue file with the given nodes (JSON objects, comma-separated).
    void WriteDialogue(const std::string& rel, const std::string& nodes) {
        Write(rel, R"({"type": "Vintrel.Gameplay.Dialogues.Dialogue", "fields": {"nodes": [)" +
                       nodes + "]}}");
    }

    // The order of these members matters: the store is constructed from the registry and the
    // directory, so both must exist first and outlive it.
    TempDir dir{"dialogue-files"};
    Host::ComponentRegistry registry;
    Host::AssetStore store{registry, dir.path()};
};

TEST_F(DialogueFiles, LoadWithTheirIndexBuiltAndEveryFieldRead) {
    WriteDialogue("dialogues/hello.json", R"(
        {"name": "hello", "text": "Hello!\nNice cones.", "children": ["thanks", "meh"],
         "rect": {"x": 40, "y": 60, "width": 240, "height": 110}},
        {"name": "thanks", "isPlayerSpeaking": true, "isCorrectPath": true, "text": "Thanks!"},
        {"name": "meh", "isPlayerSpeaking": true, "text": "Meh."})");
    const auto d = store.Load<Dialogue>("dialogues/hello.json");
    ASSERT_TRUE(d);
    const DialogueNode& root = d->GetRootNode();
    // In the raw string above, the \n is two characters that the JSON parser turns into a line
    // break; here the C++ compiler does it.
    EXPECT_EQ(root.Text(), "Hello!\nNice cones.");
    EXPECT_EQ(root.Rect(), (Rect{40, 60, 240, 110}));
    EXPECT_EQ(d->GetAllNodes()[1].Rect(), (Rect{10, 10, 200, 100})) << "the default box";
    // Children are stored as names and looked up through the index, so this also shows that
    // loading built it.
    EXPECT_EQ(NamesOf(d->GetPlayerChildren(root)), (std::vector<std::string>{"thanks", "meh"}));
    EXPECT_TRUE(d->GetAllNodes()[1].IsCorrectPath());
    EXPECT_TRUE(store.CheckFile("dialogues/hello.json").empty());
}

struct BrokenCase {
    const char* what;
    const char* nodes;
    std::vector<const char*> expected;  // a part of each message, one per message
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on failure
    // instead of its raw bytes.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

// Adds the parameter to the plain fixture, so these cases share its directory, registry and store.
class BrokenDialogues : public DialogueFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDialogues, AreReportedNamingTheFileAndTheNode) {
    WriteDialogue("dialogues/bad.json", GetParam().nodes);
    const std::vector<std::string> messages = store.CheckFile("dialogues/bad.json");
    std::string all;
    for (const std::string& m : messages) {
        // Messages give the path relative to the content directory, not the temporary directory
        // where the file really lies.
        EXPECT_TRUE(m.starts_with("content/dialogues/bad.json: ")) << m;
        all += m + "\n";
    }
    // Matching parts alone would let extra messages through, so the count is compared too. The
    // order of the messages is not checked.
    EXPECT_EQ(messages.size(), GetParam().expected.size()) << all;
    for (const char* part : GetParam().expected)
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    // Only the checker minds: the game still loads a graph whose fields are good.
    EXPECT_TRUE(store.Load<Dialogue>("dialogues/bad.json"));
}

// One mistake can produce several messages. In "hidden replies", node 'a' lists both 'reply' and
// 'answer'; the answers win, so 'a' is reported for mixing them and 'reply' for never being
// reached. The two loops differ in their way out: 'b' -> 'c' -> 'b' can never leave, while 'a'
// picks at random between itself and 'end', so it repeats only until 'end' comes up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDialogues,
    ::testing::Values(
        BrokenCase{"no nodes", "", {"the dialogue has no nodes"}},
        BrokenCase{"duplicate names",
                   R"({"name": "a", "children": ["b"]}, {"name": "b"}, {"name": "b"})",
                   {"node 'b' (nodes[1]) has the same name as nodes[2]; links to it reach the "
                    "later one"}},
        BrokenCase{"no name",
                   R"({"name": "a"}, {"text": "orphan"})",
                   {"nodes[1] (no name): children link to nodes by name",
                    "nodes[1] (no name): no conversation reaches it"}},
        BrokenCase{"dangling child",
                   R"({"name": "a", "children": ["b", "typo"]}, {"name": "b"})",
                   {"node 'a': child 'typo' names no node of this dialogue"}},
        BrokenCase{"unreached",
                   R"({"name": "a", "children": ["b"]}, {"name": "b"}, {"name": "lost"})",
                   {"node 'lost': no conversation reaches it from the root 'a'"}},
        BrokenCase{"hidden replies",
                   R"({"name": "a", "children": ["reply", "answer"]}, {"name": "reply"},
                      {"name": "answer", "isPlayerSpeaking": true})",
                   {"node 'a': has both answers and other-party lines as children; the answers "
                    "are always offered, so it never goes on to 'reply'",
                    "node 'reply': no conversation reaches it"}},
        BrokenCase{"closed loop",
                   R"({"name": "a", "children": ["b"]}, {"name": "b", "children": ["c"]},
                      {"name": "c", "children": ["b"]})",
                   {"node 'b': the other party's lines 'b' -> 'c' -> 'b' follow one another with "
                    "no answer between them; the view walks them within one update and never "
                    "stops"}},
        BrokenCase{"loop with a way out",
                   R"({"name": "a", "children": ["a", "end"]}, {"name": "end"})",
                   {"node 'a': the other party's lines 'a' -> 'a' follow one another with no "
                    "answer between them; the view walks them within one update, repeating at "
                    "random before one that leads out is shown"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "no nodes" becomes
        // "no_nodes". Names must also stay unique after this replacement.
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(DialogueFiles, AnAnswerBetweenRepliesBreaksTheLoop) {
    WriteDialogue("dialogues/quiz.json", R"(
        {"name": "ask", "children": ["right", "wrong"]},
        {"name": "right", "isPlayerSpeaking": true, "isCorrectPath": true},
        {"name": "wrong", "isPlayerSpeaking": true, "children": ["again"]},
        {"name": "again", "text": "Try again.", "children": ["ask"]})");
    // The path ask, wrong, again, ask is a cycle too, but each round waits for the player to pick
    // an answer, so the view never walks it within a single update.
    EXPECT_TRUE(store.CheckFile("dialogues/quiz.json").empty());
}

TEST_F(DialogueFiles, AFieldMistakeIsReportedAloneWithoutTheGraphRules) {
    WriteDialogue("dialogues/typo.json", R"({"name": "a", "txt": "hi"})");
    const auto messages = store.CheckFile("dialogues/typo.json");
    ASSERT_EQ(messages.size(), 1u);
    // A misspelt key is located by its path in the file, with the node's index, and not by the
    // node's name 'a'.
    EXPECT_NE(messages[0].find("field 'nodes[0].txt'"), std::string::npos) << messages[0];
}

}  // namespace

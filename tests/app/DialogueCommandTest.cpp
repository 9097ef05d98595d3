/*
 * Runs the dialogue command's play and dot actions, and the levels check, on small dialogue files.
 * A test first writes its JSON below a temporary content directory, then hands the command the
 * relative path or that directory and compares exit status and text. Most calls run in-process on
 * string streams; the here-document test and the levels check start the program itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/DialogueCommand.h"
#include "tests/support/RunVintrel.h"
#include "tests/support/TempDir.h"

using namespace Vintrel;
using Vintrel::Testing::ShellQuote;

namespace {

class DialogueCommand : public ::testing::Test {
protected:
    // A dialogue file under content/dialogues/ with the given nodes (JSON objects).
    std::string WriteDialogue(const std::string& name, const std::string& nodes) {
        const auto file = content() / "dialogues" / name;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed and flushed when this statement ends, before a command
        // reads the file. Empty nodes still give valid JSON with an empty list.
        std::ofstream(file)
            << R"({"type": "Vintrel.Gameplay.Dialogues.Dialogue", "fields": {"nodes": [)" << nodes
            << "]}}";
        return "dialogues/" + name;
    }
    std::filesystem::path content() const { return dir.path() / "content"; }

    struct Result {
        int exit;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args, const std::string& input) {
        args.push_back("--content");
        args.push_back(content().string());
        std::istringstream in(input);
        std::ostringstream out, err;
        const int exit = App::RunDialogue(args, in, true, out, err);
        return {exit, out.str(), err.str()};
    }

    // GoogleTest builds a new fixture for each test; the levels check relies on finding just its
    // own four files here.
    Testing::TempDir dir{"dialogue-command"};
};

// Starts with a chain of two lines: the first is passed over on screen.
constexpr const char* kQuiz = R"(
    {"name": "hello", "text": "Hello!", "children": ["ask"]},
    {"name": "ask", "text": "Two scoops\nor three?", "children": ["two", "three", "none"]},
    {"name": "two", "isPlayerSpeaking": true, "text": "Two."},
    {"name": "three", "isPlayerSpeaking": true, "isCorrectPath": true, "text": "Three!",
     "children": ["yes"]},
    {"name": "none", "isPlayerSpeaking": true, "text": "None."},
    {"name": "yes", "text": "Good answer.", "children": ["bye"]},
    {"name": "bye", "text": "Bye!"})";

TEST_F(DialogueCommand, PlayDrivenByAHereDocumentPrintsTheLinesInOrderAndReachesTheEnd) {
    const std::string file = WriteDialogue("quiz.json", kQuiz);
    // The quoted 'EOF' keeps the shell from expanding the input lines, and 2>&1 puts error text in
    // the pipe, so the exact comparison below also catches a stray warning.
    const std::string command = ShellQuote(VINTREL_BINARY_DIR "/vintrel") + " dialogue play " +
                                file + " --content " + ShellQuote(content().string()) +
                                " 2>&1 <<'EOF'\n0\nmaybe\n1\nEOF\n";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads to end of file before pclose, so the pipe isn't closed while the program still has
    // output to write.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
    // The answers appear after the prompts because the command prints them itself: a here-document
    // has no terminal echo. "Three!" is listed first although the file stores it second, so 1
    // picks the correct answer.
    EXPECT_EQ(out,
              "Hello!   [not on screen: replaced at once]\n"
              "Two scoops\n"
              "or three?\n"
              "  1. Three!  (correct)\n"
              "  2. Two.\n"
              "  3. None.\n"
              "> 0\n"
              "choose a number from 1 to 3\n"
              "> maybe\n"
              "choose a number from 1 to 3\n"
              "> 1\n"
              "You: Three!\n"
              "Good answer.   [not on screen: replaced at once]\n"
              "Bye!\n"
              "(the conversation ends)\n");
}

TEST_F(DialogueCommand, PlayFailsWhenTheInputEndsBeforeTheConversation) {
    const std::string file = WriteDialogue("quiz.json", kQuiz);
    const Result r = Run({"play", file}, "");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("the input ended while an answer was awaited"), std::string::npos)
        << r.err;
}

TEST_F(DialogueCommand, PlayWarnsAboutTheGraphAndRefusesAFileThatDoesNotLoad) {
    const std::string loose = WriteDialogue("loose.json", R"(
        {"name": "a", "text": "Hi", "children": ["gone"]}, {"name": "lost", "text": "?"})");
    // The missing child counts as no child: Hi is the last line, no input is needed, and the
    // problem stays a warning with status 0.
    const Result played = Run({"play", loose}, "");
    EXPECT_EQ(played.exit, 0) << played.err;
    EXPECT_EQ(played.out, "Hi\n(the conversation ends)\n");
    EXPECT_NE(played.err.find("warning: content/dialogues/loose.json: node 'a': child 'gone'"),
              std::string::npos)
        << played.err;

    const std::string broken = WriteDialogue("broken.json", R"({"name": 3})");
    // A number as the name stops the load, so the error gives the field's path and no graph
    // warning.
    const Result refused = Run({"play", broken}, "");
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.err.find("field 'nodes[0].name'"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("warning"), std::string::npos) << refused.err;

    // Status 1 means the file can't be used, 2 a wrong command line.
    EXPECT_EQ(Run({"play", "dialogues/none.json"}, "").exit, 1);
    EXPECT_EQ(Run({"play"}, "").exit, 2);
    EXPECT_EQ(Run({"sing", loose}, "").exit, 2);
}

TEST_F(DialogueCommand, DotPlacesTheStoredBoxesAndDrawsEveryLink) {
    const std::string file = WriteDialogue("small.json", R"(
        {"name": "root", "text": "Say \"hi\"", "children": ["ok", "typo"],
         "rect": {"x": 100, "y": 40, "width": 144, "height": 72}},
        {"name": "ok", "isPlayerSpeaking": true, "isCorrectPath": true, "text": "hi"})");
    // The root box at 100,40 sized 144 by 72 has its centre at 172,76; y is negated for Graphviz,
    // whose axis points up, and sizes become inches at 72 units each, giving 2 by 1. A node
    // without a rect gets a box at 10,10 sized 200 by 100, hence 110,-60 and 2.778 by 1.389.
    const Result r = Run({"dot", file}, "");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const char* expected : {
             "digraph \"dialogues/small.json\" {",
             R"(n0 [label="root\nSay \"hi\"", pos="172,-76!", width=2, height=1,)",
             R"(n1 [label="ok\nhi", pos="110,-60!", width=2.778, height=1.389,)",
             "n0 -> n1;",
             "n0 -> missing0 [style=dashed, color=red];",
         }) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
    EXPECT_TRUE(r.out.ends_with("}\n"));
}

TEST_F(DialogueCommand, LevelsCheckNamesTheFileAndTheNodeOfEachBrokenDialogue) {
    WriteDialogue("empty.json", "");
    WriteDialogue("twins.json",
                  R"({"name": "a", "children": ["b"]}, {"name": "b"}, {"name": "b"})");
    WriteDialogue("loop.json",
                  R"({"name": "a", "children": ["b"]}, {"name": "b", "children": ["a"]})");
    WriteDialogue("good.json", kQuiz);
    // In loop.json neither node is the player's, so a and b would follow each other with no answer
    // to wait for. Indexes tell the two b nodes in twins.json apart.
    const Testing::ProcessResult r =
        Testing::RunVintrel({"levels", "check", "--content", content().string()});
    EXPECT_EQ(r.exit, 1) << r.err;
    for (const char* expected : {
             "content/dialogues/empty.json: the dialogue has no nodes",
             "content/dialogues/twins.json: node 'b' (nodes[1]) has the same name as nodes[2]",
             "content/dialogues/loop.json: node 'a': the other party's lines 'a' -> 'b' -> 'a'",
             "errors in 3 of 4 files",
         }) {
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
    }
    EXPECT_EQ(r.err.find("good.json"), std::string::npos) << r.err;
}

}  // namespace

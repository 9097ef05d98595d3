/*
 * Plays a dialogue file in the terminal or prints its graph for Graphviz. RunDialogue parses the
 * arguments into Options, loads the asset through LoadedDialogue, then hands it to Play or Dot.
 * Play puts a PlayerConversant and a TerminalView into a small world: the conversant's events make
 * the view print lines and gather the answers on offer, while Play's loop reads a pick or steps
 * game time until the view sees the quit event. The exit status is 2 for a wrong action or no
 * file, and 1 when loading or playing fails.
 */
#include "app/DialogueCommand.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Components.h"
#include "app/LevelsCommand.h"
#include "app/RunFlags.h"
#include "dialogue/ChoiceOrder.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueUI.h"
#include "dialogue/PlayerConversant.h"
#include "host/World.h"
#include "host/platform/Files.h"
#include "host/scenefile/AssetStore.h"

namespace Vintrel::App {
namespace {

using Gameplay::Dialogues::Dialogue;
using Gameplay::Dialogues::DialogueNode;
using Gameplay::Dialogues::PlayerConversant;

constexpr std::string_view kUsage = "dialogue play|dot FILE [--seed N] [--content DIR]";
constexpr float kFrame = 1.0f / 60;

struct Options {
    std::string action;
    std::string file;
    std::uint64_t seed = 1;
    std::optional<std::string> contentDir;
};

// Nullopt (with the message or the help printed, and `status` set) when there is nothing to do.
std::optional<Options> Parse(std::span<const std::string> args, std::ostream& out,
                             std::ostream& err, int& status) {
    Options o;
    Flags parser("dialogue", std::string(kUsage));
    parser.Operands(
        "play FILE: talk through the dialogue in the terminal\n"
        "dot FILE: print the dialogue's graph in the dot language",
        [&o](const std::string& a) -> std::string {
            // Operands fill the action first, then the file; a third one is refused through the
            // returned message, while an empty string means the operand was taken.
            if (o.action.empty())
                o.action = a;
            else if (o.file.empty())
                o.file = a;
            else
                return "more than one file given ('" + o.file + "' and '" + a + "')";
            return "";
        });
    parser.Number("--seed", "N", "seed of the random numbers (default 1)",
                  "a whole number from 0 up", o.seed, std::uint64_t{0}, UINT64_MAX);
    parser.Text("--content", "DIR", "the content folder (beats VINTREL_CONTENT_DIR)", "a directory",
                o.contentDir);
    if (const Flags::Outcome outcome = parser.Parse(args, out, err);
        outcome != Flags::Outcome::Run) {
        status = ExitStatus(outcome);
        return std::nullopt;
    }
    // Set ahead of the checks below, which fail as usage errors; on success the caller gets the
    // Options and ignores it.
    status = 2;
    if (o.action != "play" && o.action != "dot") {
        parser.Fail(err, o.action.empty() ? "say what to do: play or dot"
                                          : "unknown action '" + o.action + "' (play or dot)");
        return std::nullopt;
    }
    if (o.file.empty()) {
        parser.Fail(err, "name the dialogue file, e.g. dialogues/vendor.json");
        return std::nullopt;
    }
    return o;
}

// The dialogue asset, loaded and checked like the game does; the checker's findings go to
// `err` as warnings, since a writer may well try out a graph that is not finished.
class LoadedDialogue {
public:
    // Null with the reason printed when the file cannot be used.
    static std::unique_ptr<LoadedDialogue> Load(const Options& o, std::ostream& err) {
        auto self = std::unique_ptr<LoadedDialogue>(new LoadedDialogue());
        const auto content = FindContentDirectory(o.contentDir);
        const std::filesystem::path root = content ? *content : std::filesystem::current_path();
        // A path inside the content folder, as scenes name assets, else one from here.
        std::string path = o.file;
        if (!Host::FileExists(root / path)) {
            if (!Host::FileExists(path)) {
                err << "vintrel dialogue: no such dialogue file '" << o.file << "'\n";
                return nullptr;
            }
            // Made absolute so that it no longer depends on root, under which it was not found.
            path = std::filesystem::absolute(path).lexically_normal().string();
        }
        RegisterAllComponents(self->registry_);
        self->store_ = std::make_unique<Host::AssetStore>(self->registry_, root);
        const std::vector<std::string> messages = self->store_->CheckFile(path);
        const bool loaded = self->store_->IsLoaded(path);
        for (const std::string& m : messages)
            err << (loaded ? "warning: " : "") << m << "\n";
        if (!loaded)
            return nullptr;
        try {
            self->dialogue_ = self->store_->Load<Dialogue>(path);
        } catch (const std::exception& e) {  // a data asset of another type
            err << "vintrel dialogue: " << e.what() << "\n";
            return nullptr;
        }
        return self;
    }
    Dialogue& dialogue() { return *dialogue_; }

private:
    LoadedDialogue() = default;
    // Declared in order of dependence: members are destroyed in reverse, so the dialogue reference
    // goes before the store, and the store before the registry it was built on.
    Host::ComponentRegistry registry_;
    std::unique_ptr<Host::AssetStore> store_;
    Host::Ref<Dialogue> dialogue_;
};

// --- play -----------------------------------------------------------------------------------

// Stands where the game's DialogueUI stands: it follows the same runtime events with the same
// calls, so the conversation takes the same course; it prints instead of drawing.
class TerminalView final : public Host::ComponentOf<TerminalView> {
public:
    void Attach(PlayerConversant& conversant, std::ostream& out) {
        conversant_ = &conversant;
        out_ = &out;
        // Both callbacks hold a bare this, so the view has to stay alive while the conversant can
        // raise events.
        conversant.onConversationUpdated.Subscribe([this] { Show(); });
        conversant.onQuit.Subscribe([this] { ended_ = true; });
    }
    // The answers on offer in the order the game lists them, while the player is to choose.
    const std::vector<const DialogueNode*>& offered() const { return offered_; }
    bool ended() const { return ended_; }

private:
    // The game view's UpdateUI, step by step.
    void Show() {
        PlayerConversant& c = *conversant_;
        offered_.clear();
        if (!c.IsActive())
            return;
        if (c.IsChoosing()) {
            FlushLine(false);
            offered_ = Gameplay::Dialogues::ShownChoiceOrder(c.GetChoices());
            // Numbered from 1, which Play takes off again; the five spaces line up further lines
            // of a text behind a one-digit number and its dot.
            for (std::size_t i = 0; i < offered_.size(); ++i) {
                *out_ << "  " << i + 1 << ". " << Indented(offered_[i]->text, "     ")
                      << (offered_[i]->isCorrectPath ? "  (correct)" : "") << "\n";
            }
            return;
        }
        // A line still pending here was followed by this one without a choice between them, so it
        // goes out marked as replaced.
        FlushLine(true);
        line_ = c.GetText();
        hasLine_ = true;
        if (!c.HasNext()) {
            FlushLine(false);
            // The ending runs as a routine over game time; ended() turns true only when onQuit
            // fires, so Play has to keep stepping the world.
            StartRoutine(c.Quit());
            return;
        }
        const std::size_t limit = std::min(c.CurrentDialogue()->GetAllNodes().size(),
                                           Gameplay::Dialogues::DialogueUI::kMaxLinesPerUpdate);
        // With 3 nodes and a cap no lower than that, Show advances at depths 0, 1 and 2 and stops
        // at depth 3: a fourth line from three nodes means one has come round again. Without the
        // limit such a loop would recurse without end.
        if (depth_ >= limit) {
            FlushLine(false);
            *out_ << "(the other party's lines loop without an answer between them; the game "
                     "cuts the walk here and ends the conversation)\n";
            StartRoutine(c.Quit());
            return;
        }
        // An update raised before Next() returns runs Show again inside this call; depth_ counts
        // that nesting and is back at 0 when the outermost call ends.
        ++depth_;
        c.Next();
        --depth_;
    }
    // Prints the line shown last; `replaced` when the next line takes its place in the same
    // update, so that in the game it is never on screen.
    void FlushLine(bool replaced) {
        if (!hasLine_)
            return;
        hasLine_ = false;
        if (line_.empty())
            *out_ << "(a line without text: the panel is hidden)\n";
        else
            *out_ << Indented(line_, "") << (replaced ? "   [not on screen: replaced at once]" : "")
                  << "\n";
    }
    static std::string Indented(const std::string& text, const std::string& indent) {
        std::string s;
        for (char ch : text) {
            s += ch;
            if (ch == '\n')
                s += indent;
        }
        return s;
    }

    Host::Ref<PlayerConversant> conversant_;
    std::ostream* out_ = nullptr;
    // Empty unless the last update left the player choosing, since Show clears it first; Play
    // relies on that to tell waiting for an answer from letting time pass.
    std::vector<const DialogueNode*> offered_;
    std::string line_;
    bool hasLine_ = false;
    bool ended_ = false;
    std::size_t depth_ = 0;
};

// Returns 0 after the quit event, and 1 when the dialogue does not start, an error is logged, the
// input runs out or the frame limit is passed.
int Play(const Options& o, Dialogue& dialogue, std::istream& in, bool echoInput, std::ostream& out,
         std::ostream& err) {
    Host::World world(o.seed);
    bool failed = false;
    // An error logged through the world ends the loop below and makes the run fail; messages of
    // other levels are dropped.
    world.SetLogSink([&](Host::LogLevel level, std::string_view m) {
        if (level == Host::LogLevel::Error) {
            err << m << "\n";
            failed = true;
        }
    });
    Host::GameObject& player = world.CreateObject("Player");
    auto& conversant = player.AddComponent<PlayerConversant>();
    auto& view = world.CreateObject("Terminal").AddComponent<TerminalView>();
    // Attached before StartDialogue so that the first update is not missed.
    view.Attach(conversant, out);
    conversant.StartDialogue(dialogue);
    if (!conversant.IsActive())
        return 1;
    // Game time passes only for the quit delay; an hour of it without an end is a fault.
    constexpr int kMaxFrames = 60 * 60 * 60;
    int frames = 0;
    while (!view.ended() && !failed) {
        if (!view.offered().empty() && conversant.IsChoosing()) {
            const std::size_t n = view.offered().size();
            out << "> " << std::flush;
            std::string line;
            if (!std::getline(in, line)) {
                out << "\n";
                err << "vintrel dialogue: the input ended while an answer was awaited\n";
                return 1;
            }
            if (echoInput)  // read from a file or a pipe: the transcript shows the choice
                out << line << "\n";
            const std::vector<std::string_view> words = Text::Words(line);
            std::size_t pick = 0;
            // A single word that reads as a number from 1 to n is taken. With n = 3, 2 picks index
            // 1, while 0, 4 or two numbers on one line ask again; refusing 0 also keeps pick - 1
            // from wrapping round.
            if (words.size() != 1 || !ParseNumber(words[0], pick) || pick < 1 || pick > n) {
                out << "choose a number from 1 to " << n << "\n";
                continue;
            }
            // Refers to the node itself and not to the list's slot, since an update during
            // SelectChoice makes Show clear the list.
            const DialogueNode& chosen = *view.offered()[pick - 1];
            out << "You: " << chosen.text << "\n";
            conversant.SelectChoice(chosen);
            continue;
        }
        if (++frames > kMaxFrames) {
            err << "vintrel dialogue: the conversation did not end\n";
            return 1;
        }
        world.Step(kFrame);
    }
    if (failed)
        return 1;
    out << "(the conversation ends)\n";
    return 0;
}

// --- dot ------------------------------------------------------------------------------------

std::string DotString(std::string_view s) {
    // Quotes and backslashes get a backslash in front, and a newline becomes a backslash and an n,
    // which Graphviz reads as a line break. Carriage returns are dropped, so text with CRLF
    // endings gives one break per line.
    std::string q = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            q += '\\';
        if (ch == '\n')
            q += "\\n";
        else if (ch != '\r')
            q += ch;
    }
    return q + "\"";
}

std::string Number(float v) {
    // Fixed notation (Graphviz reads no exponents), without trailing zeros.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
    std::string s = buffer;
    // 2.500 becomes 2.5, and 10.000 becomes 10 once the point goes too; the three decimals ensure
    // a point, so zeros of the whole part survive. -0.0001 ends up as -0, which the return turns
    // into 0.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

int Dot(const std::string& title, const Dialogue& dialogue, std::ostream& out) {
    const auto& nodes = dialogue.GetAllNodes();
    // Keyed by address: what FindNode returns is looked up here below, so it has to point into
    // this same list, or at() throws.
    std::unordered_map<const DialogueNode*, std::size_t> index;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        index[&nodes[i]] = i;
    out << "// Positions are the boxes stored in the file (pinned: lay out with neato -n or "
           "fdp).\n";
    out << "digraph " << DotString(title) << " {\n";
    out << "  graph [splines=true, overlap=false];\n";
    out << "  node [shape=box, style=\"rounded,filled\", fontname=\"DejaVu Sans\", "
           "fontsize=11];\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const DialogueNode& n = nodes[i];
        const Rect& r = n.Rect();
        // Graphviz's y grows upwards and the editor's downwards; positions are in points.
        const std::string colour =
            !n.isPlayerSpeaking ? "#dde8f7" : (n.isCorrectPath ? "#c9efc9" : "#f7d6cf");
        // Ids come from the position in the list, so odd or repeated names do no harm. pos is the
        // box's centre in points, while sizes are in inches of 72 points: a box at 100, 40 sized
        // 200 by 80 gives pos 200,-80, width 2.778 and height 1.111. The exclamation mark pins it,
        // and the first node gets a thicker border.
        out << "  n" << i << " [label=" << DotString(n.name + "\n" + n.text) << ", pos=\""
            << Number(r.x + r.width / 2) << "," << Number(-(r.y + r.height / 2)) << "!\""
            << ", width=" << Number(r.width / 72) << ", height=" << Number(r.height / 72)
            << ", fillcolor=\"" << colour << "\"" << (i == 0 ? ", penwidth=2.5" : "") << "];\n";
    }
    std::size_t missing = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const std::string& child : nodes[i].children) {
            if (const DialogueNode* target = dialogue.FindNode(child)) {
                out << "  n" << i << " -> n" << index.at(target) << ";\n";
            } else {
                // Each dangling link gets a note node of its own, even when two name the same
                // absent child, and the exit status stays 0.
                out << "  missing" << missing << " [label=" << DotString("no node '" + child + "'")
                    << ", shape=note, style=dashed, color=red];\n";
                out << "  n" << i << " -> missing" << missing << " [style=dashed, color=red];\n";
                ++missing;
            }
        }
    }
    out << "}\n";
    return 0;
}

}  // namespace

int RunDialogue(std::span<const std::string> args, std::istream& in, bool echoInput,
                std::ostream& out, std::ostream& err) {
    int status = 0;
    const std::optional<Options> o = Parse(args, out, err, status);
    if (!o)
        return status;
    auto loaded = LoadedDialogue::Load(*o, err);
    if (!loaded)
        return 1;
    if (o->action == "dot")
        return Dot(o->file, loaded->dialogue(), out);
    return Play(*o, loaded->dialogue(), in, echoInput, out, err);
}

Command DialogueCommand() {
    return {"dialogue", kUsage,
            "play a dialogue in the terminal (answers read from standard input), or print it "
            "as Graphviz DOT",
            [](std::span<const std::string> args) {
                return RunDialogue(args, std::cin, ::isatty(STDIN_FILENO) == 0, std::cout,
                                   std::cerr);
            }};
}

}  // namespace Vintrel::App

/*
 * Checks one dialogue graph and returns its problems as readable messages, or an empty list when
 * it finds none. CheckDialogue builds a short-lived GraphCheck whose passes run in a fixed order,
 * work on node indices and append to one shared message list. Links are resolved through the
 * dialogue's own queries, so its name index must be current before the check starts. Reachability
 * follows every link a conversation can take, while loop detection follows only the steps taken
 * without waiting for the player.
 */
#include "dialogue/DialogueChecks.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <unordered_map>

#include "dialogue/Dialogue.h"

namespace Vintrel::Gameplay::Dialogues {
namespace {

using Index = std::size_t;

class GraphCheck {
public:
    // Keeps references to the dialogue and its list and keys the index by node address, so neither
    // may change or go away while the check runs.
    explicit GraphCheck(const Dialogue& dialogue) : d_(dialogue), nodes_(dialogue.GetAllNodes()) {
        for (Index i = 0; i < nodes_.size(); ++i)
            indexOf_[&nodes_[i]] = i;
    }

    std::vector<std::string> Run() {
        // An empty graph must stop here, because Unreached() marks node 0 without looking at the
        // size.
        if (nodes_.empty()) {
            out_.push_back(
                "the dialogue has no nodes; add at least one (the first is where every "
                "conversation starts)");
            return out_;
        }
        Names();
        Children();
        Unreached();
        Loops();
        return out_;
    }

private:
    std::string Label(Index i) const {
        const std::string& name = nodes_[i].name;
        return name.empty() ? "nodes[" + std::to_string(i) + "] (no name)" : "node '" + name + "'";
    }
    std::string Quoted(Index i) const {
        return nodes_[i].name.empty() ? "nodes[" + std::to_string(i) + "]"
                                      : "'" + nodes_[i].name + "'";
    }
    // Throws for a pointer outside the list, null included, so callers pass only nodes that the
    // dialogue's queries returned.
    Index IndexOf(const DialogueNode* node) const { return indexOf_.at(node); }
    // The node a name reaches is the one every link to that name goes to.
    bool IsShadowed(Index i) const {
        // With nodes a, b, a the lookup of "a" gives index 2, so index 0 is shadowed and index 2
        // is not. Unnamed nodes are left out because Names() reports them separately.
        return !nodes_[i].name.empty() && d_.FindNode(nodes_[i].name) != &nodes_[i];
    }

    // Where a conversation can go from a node: its answers when it has any (its other-party
    // children are then never reached), else its other-party lines.
    std::vector<Index> Successors(Index i) const {
        std::vector<const DialogueNode*> next = d_.GetPlayerChildren(nodes_[i]);
        // The same preference as PlayerConversant::Next(): other-party lines count only when there
        // is no answer.
        if (next.empty())
            next = d_.GetAIChildren(nodes_[i]);
        std::vector<Index> out;
        for (const DialogueNode* n : next)
            out.push_back(IndexOf(n));
        return out;
    }
    // The steps the view takes by itself within one update: from a line without answers to
    // one of its other-party children.
    std::vector<Index> WalkSteps(Index i) const {
        std::vector<Index> out;
        // The view waits for the player here, so such a node has no steps, ends a walk and can
        // never be part of a loop.
        if (!d_.GetPlayerChildren(nodes_[i]).empty())
            return out;
        for (const DialogueNode* n : d_.GetAIChildren(nodes_[i]))
            out.push_back(IndexOf(n));
        return out;
    }

    void Names() {
        for (Index i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].name.empty()) {
                out_.push_back(Label(i) +
                               ": children link to nodes by name, so give every node a name");
            } else if (IsShadowed(i)) {
                const Index later = IndexOf(d_.FindNode(nodes_[i].name));
                out_.push_back(Label(i) + " (nodes[" + std::to_string(i) +
                               "]) has the same name as nodes[" + std::to_string(later) +
                               "]; links to it reach the later one, nodes[" +
                               std::to_string(later) + "], so rename one of them");
            }
        }
    }

    void Children() {
        for (Index i = 0; i < nodes_.size(); ++i) {
            for (const std::string& child : nodes_[i].children) {
                // Needs its own lookup, because the child queries drop unknown names silently.
                if (!d_.FindNode(child)) {
                    out_.push_back(Label(i) + ": child '" + child +
                                   "' names no node of this dialogue (the link is skipped)");
                }
            }
            const auto answers = d_.GetPlayerChildren(nodes_[i]);
            const auto lines = d_.GetAIChildren(nodes_[i]);
            if (!answers.empty() && !lines.empty()) {
                std::string names;
                for (const DialogueNode* n : lines)
                    names += (names.empty() ? "" : ", ") + Quoted(IndexOf(n));
                out_.push_back(Label(i) +
                               ": has both answers and other-party lines as children; the "
                               "answers are always offered, so it never goes on to " +
                               names);
            }
        }
    }

    void Unreached() {
        std::vector<bool> reached(nodes_.size(), false);
        // Breadth-first from the root. Nodes are marked when queued, not when taken out, so each
        // enters the queue at most once and cycles end.
        std::deque<Index> queue{0};
        reached[0] = true;
        while (!queue.empty()) {
            const Index i = queue.front();
            queue.pop_front();
            for (Index next : Successors(i)) {
                if (!reached[next]) {
                    reached[next] = true;
                    queue.push_back(next);
                }
            }
        }
        // Starts at 1 because the root is reached by definition.
        for (Index i = 1; i < nodes_.size(); ++i) {
            if (!reached[i] && !IsShadowed(i))  // a shadowed node was reported with its name
                out_.push_back(Label(i) + ": no conversation reaches it from the root " +
                               Quoted(0));
        }
    }

    // Loops among the view's own steps: the strongly connected parts of that graph (Tarjan's
    // algorithm, without recursion so that a long chain cannot exhaust the stack).
    void Loops() {
        const Index n = nodes_.size();
        constexpr Index kUnseen = static_cast<Index>(-1);
        // order is the sequence in which nodes were first visited, low the earliest order found
        // reachable through nodes still on the stack, and part the number of the finished
        // component a node belongs to.
        std::vector<Index> order(n, kUnseen), low(n, 0), part(n, kUnseen);
        std::vector<bool> onStack(n, false);
        std::vector<Index> stack;
        std::vector<std::vector<Index>> parts;
        Index counter = 0;
        // Stands in for one recursive call: the node, its steps and the position of the next step
        // to try.
        struct Frame {
            Index node;
            std::vector<Index> next;
            Index at = 0;
        };
        // Every node serves as a start unless already visited, so loops that the root cannot reach
        // are found too and part ends up filled for all nodes.
        for (Index start = 0; start < n; ++start) {
            if (order[start] != kUnseen)
                continue;
            std::vector<Frame> frames;
            auto enter = [&](Index v) {
                order[v] = low[v] = counter++;
                stack.push_back(v);
                onStack[v] = true;
                frames.push_back({v, WalkSteps(v)});
            };
            enter(start);
            while (!frames.empty()) {
                Frame& f = frames.back();
                if (f.at < f.next.size()) {
                    // The position advances before enter() can grow frames and leave f dangling;
                    // the loop then fetches the top frame afresh.
                    const Index w = f.next[f.at++];
                    if (order[w] == kUnseen)
                        enter(w);  // invalidates f
                    else if (onStack[w])
                        low[f.node] = std::min(low[f.node], order[w]);
                    continue;
                }
                // Copied out because pop_back() destroys the frame f refers to.
                const Index v = f.node;
                frames.pop_back();
                // What a recursive call would hand back on return: the parent can reach whatever
                // its child reaches.
                if (!frames.empty())
                    low[frames.back().node] = std::min(low[frames.back().node], low[v]);
                // Nothing below v leads to an earlier open node, so v and all above it on the
                // stack form one component. For 0 -> 1 -> 2 -> 1, node 2 gets low 1, as does node
                // 1, whose order is 1: {2, 1} is split off, then {0}.
                if (low[v] == order[v]) {
                    std::vector<Index> members;
                    Index w;
                    do {
                        w = stack.back();
                        stack.pop_back();
                        onStack[w] = false;
                        part[w] = parts.size();
                        members.push_back(w);
                    } while (w != v);
                    parts.push_back(std::move(members));
                }
            }
        }
        std::vector<std::vector<Index>> loops;
        for (const auto& members : parts) {
            const Index first = *std::min_element(members.begin(), members.end());
            const auto steps = WalkSteps(first);
            // A component of one node is a loop only if the node steps to itself; otherwise it is
            // an ordinary line.
            const bool selfLoop = std::find(steps.begin(), steps.end(), first) != steps.end();
            if (members.size() > 1 || selfLoop)
                loops.push_back(members);
        }
        // Components finish in search order, so sorting by lowest index puts the messages in list
        // order.
        std::sort(loops.begin(), loops.end(), [](const auto& a, const auto& b) {
            return *std::min_element(a.begin(), a.end()) < *std::min_element(b.begin(), b.end());
        });
        for (const auto& members : loops)
            ReportLoop(members, part);
    }

    void ReportLoop(const std::vector<Index>& members, const std::vector<Index>& part) {
        const Index first = *std::min_element(members.begin(), members.end());
        const Index loopPart = part[first];
        // Stepping into another component means the random walk can escape. A line with answers or
        // without children is a component of its own, so it counts as a way out.
        bool leadsOut = false;
        for (Index m : members) {
            for (Index w : WalkSteps(m))
                leadsOut = leadsOut || part[w] != loopPart;
        }
        // The shortest way round from the first member back to it, for the message.
        std::unordered_map<Index, Index> cameFrom;
        // Breadth-first within the component, so the first step back to the start closes a
        // shortest round.
        std::deque<Index> queue{first};
        std::vector<Index> path;
        bool closed = false;
        while (!queue.empty() && !closed) {
            const Index v = queue.front();
            queue.pop_front();
            for (Index w : WalkSteps(v)) {
                if (part[w] != loopPart)
                    continue;
                if (w == first) {
                    // Collects the round backwards and without its start: for a -> b -> c -> a,
                    // path holds c, b and is printed reversed. A line that steps to itself leaves
                    // path empty and reads a -> a.
                    for (Index at = v; at != first; at = cameFrom.at(at))
                        path.push_back(at);
                    closed = true;
                    break;
                }
                if (!cameFrom.contains(w)) {
                    cameFrom[w] = v;
                    queue.push_back(w);
                }
            }
        }
        std::string round = Quoted(first);
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            round += " -> " + Quoted(*it);
        round += " -> " + Quoted(first);
        out_.push_back(
            Label(first) + ": the other party's lines " + round +
            " follow one another with no answer between them; the view walks them within one " +
            (leadsOut ? "update, repeating at random before one that leads out is shown"
                      : "update and never stops"));
    }

    const Dialogue& d_;
    const std::vector<DialogueNode>& nodes_;
    std::unordered_map<const DialogueNode*, Index> indexOf_;
    std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> CheckDialogue(const Dialogue& dialogue) {
    return GraphCheck(dialogue).Run();
}

}  // namespace Vintrel::Gameplay::Dialogues

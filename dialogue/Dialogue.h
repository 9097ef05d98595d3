#pragma once
// A dialogue graph: a data asset holding its nodes, the first one being the root, and the
// queries that the conversation runtime and the view ask of it. The index of nodes by name is
// built when the asset has loaded; the graph never changes while the game runs.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialogue/DialogueNode.h"
#include "host/Asset.h"
#include "host/Description.h"

namespace Vintrel::Gameplay::Dialogues {

class Dialogue : public Host::DataAsset {
public:
    std::vector<DialogueNode> nodes;

    // The list itself, in list order (for authoring tools).
    const std::vector<DialogueNode>& GetAllNodes() const { return nodes; }
    // The first node. Throws std::out_of_range naming the dialogue when it has no nodes.
    const DialogueNode& GetRootNode() const;
    // The nodes that `parentNode`'s children name, in list order; names without a node are
    // skipped, a name listed twice yields its node twice.
    std::vector<const DialogueNode*> GetAllChildNodes(const DialogueNode& parentNode) const;
    // The children the player speaks (the answers), in the same order.
    std::vector<const DialogueNode*> GetPlayerChildren(const DialogueNode& currentNode) const;
    // The children the other party speaks, in the same order.
    std::vector<const DialogueNode*> GetAIChildren(const DialogueNode& currentNode) const;

    // The node a child link with this name reaches (the later of two with one name), or null.
    const DialogueNode* FindNode(std::string_view name) const;
    // For messages: the quoted file it came from ("'dialogues/baker.json'"), or "built in code".
    std::string DisplayName() const;

    // Rebuilds the index after the loader filled `nodes`, and after code edits them (tests,
    // tools): a change to `nodes` is not seen by the queries until then.
    void OnLoaded() override { InitializeLookupDictionary(); }

    static void Describe(Host::Description<Dialogue>& d);
    // The level checker's rules for a graph (see DialogueChecks.h).
    static std::vector<std::string> Check(const Dialogue& dialogue);

private:
    void InitializeLookupDictionary();

    // Derived from `nodes`, never stored in the file.
    std::unordered_map<std::string, const DialogueNode*> nodeLookup;
};

}  // namespace Vintrel::Gameplay::Dialogues

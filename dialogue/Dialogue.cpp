/*
 * Answers questions about a dialogue's node graph, whose links are stored as names.
 * InitializeLookupDictionary maps names to nodes, and the child queries resolve links through
 * FindNode, so it has to run before them.
 */
#include "dialogue/Dialogue.h"

#include <stdexcept>

#include "dialogue/DialogueChecks.h"

namespace Vintrel::Gameplay::Dialogues {

void Dialogue::InitializeLookupDictionary() {
    // The map holds pointers into nodes, so it must be built again after nodes changes.
    nodeLookup.clear();
    for (const DialogueNode& node : nodes)
        nodeLookup[node.name] = &node;  // a later node with the same name replaces the earlier
}

const DialogueNode& Dialogue::GetRootNode() const {
    // The first node in the list is the root, so the order of nodes matters.
    if (nodes.empty())
        throw std::out_of_range("dialogue " + DisplayName() + " has no nodes, so it has no root");
    return nodes.front();
}

std::vector<const DialogueNode*> Dialogue::GetAllChildNodes(const DialogueNode& parentNode) const {
    std::vector<const DialogueNode*> out;
    out.reserve(parentNode.children.size());
    for (const std::string& child : parentNode.children) {
        // A child name without a node is skipped, so the result can be shorter than children; the
        // order is kept.
        if (const DialogueNode* node = FindNode(child))
            out.push_back(node);
    }
    return out;
}

std::vector<const DialogueNode*> Dialogue::GetPlayerChildren(
    const DialogueNode& currentNode) const {
    std::vector<const DialogueNode*> out = GetAllChildNodes(currentNode);
    // Together with GetAIChildren this splits the children by speaker, each list in child order.
    std::erase_if(out, [](const DialogueNode* n) { return !n->isPlayerSpeaking; });
    return out;
}

std::vector<const DialogueNode*> Dialogue::GetAIChildren(const DialogueNode& currentNode) const {
    std::vector<const DialogueNode*> out = GetAllChildNodes(currentNode);
    std::erase_if(out, [](const DialogueNode* n) { return n->isPlayerSpeaking; });
    return out;
}

const DialogueNode* Dialogue::FindNode(std::string_view name) const {
    const auto it = nodeLookup.find(std::string(name));
    return it == nodeLookup.end() ? nullptr : it->second;
}

std::string Dialogue::DisplayName() const {
    return assetPath().empty() ? std::string("built in code") : "'" + assetPath() + "'";
}

void Dialogue::Describe(Host::Description<Dialogue>& d) {
    d.Field("nodes", &Dialogue::nodes);
}

std::vector<std::string> Dialogue::Check(const Dialogue& dialogue) {
    return CheckDialogue(dialogue);
}

}  // namespace Vintrel::Gameplay::Dialogues

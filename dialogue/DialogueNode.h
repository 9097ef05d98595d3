#pragma once
// One line of a dialogue graph, spoken by the player (an answer to choose, maybe the correct
// one) or by the other party, with the names of the lines that follow it. Nodes live inside
// their Dialogue, which names them; a node is an object of its own so that the conversation
// and the answer buttons hold checked references to it.

#include <string>
#include <vector>

#include "core/Rect.h"
#include "host/Description.h"

namespace Vintrel::Gameplay::Dialogues {

class DialogueNode : public Host::Object {
public:
    DialogueNode() = default;
    // Only the dialogue's loader moves nodes (while it sizes the list); a moved node is a new
    // object, so a reference to the old place reads as empty rather than dangling.
    DialogueNode(DialogueNode&& other) noexcept;
    DialogueNode& operator=(DialogueNode&&) = delete;

    // Identifies the node within its dialogue; children name nodes by it.
    std::string name;
    bool isPlayerSpeaking = false;
    bool isCorrectPath = false;
    std::string text;
    std::vector<std::string> children;
    // Where a graph editor draws the node's box; the game never reads it.
    Vintrel::Rect rect{10, 10, 200, 100};

    const Vintrel::Rect& Rect() const { return rect; }
    const std::string& Text() const { return text; }
    const std::vector<std::string>& Children() const { return children; }
    bool IsPlayerSpeaking() const { return isPlayerSpeaking; }
    bool IsCorrectPath() const { return isCorrectPath; }

    static void Describe(Host::Description<DialogueNode>& d);
};

}  // namespace Vintrel::Gameplay::Dialogues

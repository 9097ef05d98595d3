/*
 * Moves a dialogue node into a new object and describes its fields to the host.
 */
#include "dialogue/DialogueNode.h"

namespace Vintrel::Gameplay::Dialogues {

// The base is built afresh instead of moved from other. A new member must be added to this list,
// or moved nodes lose its value.
DialogueNode::DialogueNode(DialogueNode&& other) noexcept
    : Host::Object(),
      name(std::move(other.name)),
      isPlayerSpeaking(other.isPlayerSpeaking),
      isCorrectPath(other.isCorrectPath),
      text(std::move(other.text)),
      children(std::move(other.children)),
      rect(other.rect) {}

void DialogueNode::Describe(Host::Description<DialogueNode>& d) {
    d.Field("name", &DialogueNode::name);
    d.Field("isPlayerSpeaking", &DialogueNode::isPlayerSpeaking);
    d.Field("isCorrectPath", &DialogueNode::isCorrectPath);
    d.Field("text", &DialogueNode::text);
    d.Field("children", &DialogueNode::children);
    d.Field("rect", &DialogueNode::rect);
}

}  // namespace Vintrel::Gameplay::Dialogues

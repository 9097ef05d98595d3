#pragma once
// The order in which the view lists answers, from the top: each correct answer is moved to the
// top as it is built, so correct answers come first in the reverse of their child order, then
// the wrong ones in child order. For tools that show a conversation as the game does.

#include <vector>

#include "dialogue/DialogueNode.h"

namespace Vintrel::Gameplay::Dialogues {

std::vector<const DialogueNode*> ShownChoiceOrder(const std::vector<const DialogueNode*>& choices);

}  // namespace Vintrel::Gameplay::Dialogues

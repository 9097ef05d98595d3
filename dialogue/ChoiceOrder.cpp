/*
 * Rebuilds the displayed answer order by inserting correct choices at the front and appending the
 * others.
 */
#include "dialogue/ChoiceOrder.h"

namespace Vintrel::Gameplay::Dialogues {

std::vector<const DialogueNode*> ShownChoiceOrder(const std::vector<const DialogueNode*>& choices) {
    std::vector<const DialogueNode*> shown;
    shown.reserve(choices.size());
    for (const DialogueNode* choice : choices) {
        // Wrong A, correct B, correct C becomes C, B, A.
        if (choice->isCorrectPath)
            shown.insert(shown.begin(), choice);
        else
            shown.push_back(choice);
    }
    return shown;
}

}  // namespace Vintrel::Gameplay::Dialogues

#include "dialogue/PlayerConversant.h"

#include "host/World.h"

namespace Vintrel::Gameplay::Dialogues {

void PlayerConversant::LogError(const std::string& what) const {
    world().LogError("PlayerConversant on '" + gameObject().path() + "': " + what);
}

std::string PlayerConversant::DescribePlace() const {
    if (!currentDialogue)
        return "no dialogue";
    std::string place = "dialogue " + currentDialogue->DisplayName();
    if (currentNode)
        place += " at node '" + currentNode->name + "'";
    return place;
}

void PlayerConversant::StartDialogue(Dialogue& newDialogue) {
    if (newDialogue.GetAllNodes().empty()) {
        LogError("cannot start dialogue " + newDialogue.DisplayName() +
                 ": it has no nodes (vintrel levels check reports this)");
        return;
    }
    currentDialogue = &newDialogue;
    currentNode = &newDialogue.GetRootNode();
    // A conversation always opens on its root's line, even when the one it replaces was
    // waiting for an answer: otherwise the view would offer the new root's answers under the
    // old line, or an empty list that nothing can leave.
    isChoosing = false;
    onConversationUpdated.Raise();
}

Host::Routine PlayerConversant::Quit() {
    return QuitRoutine(Host::Ref<PlayerConversant>(this));
}

// Static, with a checked reference: the routine runs on the caller's component and may
// outlive this one.
Host::Routine PlayerConversant::QuitRoutine(Host::Ref<PlayerConversant> self) {
    co_await Host::WaitForSeconds{self->secondsToQuit};
    if (!self)
        co_return;
    self->currentDialogue.Reset();
    self->currentNode.Reset();
    self->isChoosing = false;
    self->onConversationUpdated.Raise();
    self->onQuit.Raise();
}

std::string PlayerConversant::GetText() const {
    return currentNode ? currentNode->text : std::string();
}

std::vector<const DialogueNode*> PlayerConversant::GetChoices() const {
    if (!currentDialogue || !currentNode)
        return {};
    return currentDialogue->GetPlayerChildren(*currentNode);
}

void PlayerConversant::SelectChoice(const DialogueNode& chosenNode) {
    if (!currentDialogue) {
        LogError("answer '" + chosenNode.name + "' chosen while no conversation runs; ignored");
        return;
    }
    currentNode = &chosenNode;
    isChoosing = false;
    if (!currentDialogue->GetAllChildNodes(chosenNode).empty())
        Next();
    else
        StartRoutine(Quit());  // the routine raises both events when its delay has run out
}

bool PlayerConversant::HasNext() const {
    return currentDialogue && currentNode &&
           !currentDialogue->GetAllChildNodes(*currentNode).empty();
}

void PlayerConversant::Next() {
    if (!HasNext()) {
        LogError("Next() in " + DescribePlace() + ", which has nothing after it; ignored");
        return;
    }
    if (!currentDialogue->GetPlayerChildren(*currentNode).empty()) {
        isChoosing = true;
    } else {
        const std::vector<const DialogueNode*> replies =
            currentDialogue->GetAIChildren(*currentNode);
        const int k = world().random().Range(0, static_cast<int>(replies.size()));
        currentNode = replies[static_cast<std::size_t>(k)];
    }
    onConversationUpdated.Raise();
}

void PlayerConversant::Describe(Host::Description<PlayerConversant>& d) {
    d.Field("secondsToQuit", &PlayerConversant::secondsToQuit);
}

}  // namespace Vintrel::Gameplay::Dialogues

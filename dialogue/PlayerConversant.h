#pragma once
// The conversation runtime, one per scene: holds the running dialogue and its current node,
// tells whether the player is to choose, takes the chosen answer, picks the other party's
// reply at random and ends the conversation a short delay after its last line. It never
// advances by itself: the view follows onConversationUpdated and asks for the next node.

#include <string>
#include <vector>

#include "core/Notification.h"
#include "dialogue/Dialogue.h"
#include "host/Description.h"

namespace Vintrel::Gameplay::Dialogues {

class PlayerConversant : public Host::ComponentOf<PlayerConversant> {
public:
    float secondsToQuit = 1;

    // Raised after every change of the conversation.
    Notification<> onConversationUpdated;
    // Raised when a conversation has ended (after the last onConversationUpdated).
    Notification<> onQuit;

    // Starts at the root of the dialogue. A dialogue without nodes is refused with an error in
    // the log and nothing changes.
    void StartDialogue(Dialogue& newDialogue);
    // The quit routine, for the caller to run on a component of its choice: after
    // secondsToQuit of game time it ends whatever conversation is active then.
    Host::Routine Quit();

    bool IsActive() const { return static_cast<bool>(currentDialogue); }
    bool IsChoosing() const { return isChoosing; }
    // The current node's text; "" without a current node.
    std::string GetText() const;
    // The answers on offer: the player children of the current node, in child order.
    std::vector<const DialogueNode*> GetChoices() const;
    void SelectChoice(const DialogueNode& chosenNode);
    // Moves on from the current node: to the player's answers when it has any, else to one of
    // the other party's lines at random. Called only when HasNext(); otherwise it logs an
    // error and changes nothing.
    void Next();
    bool HasNext() const;

    // For tools and tests: the running dialogue and node, or null.
    const Dialogue* CurrentDialogue() const { return currentDialogue.get(); }
    const DialogueNode* CurrentNode() const { return currentNode.get(); }
    // "dialogue 'dialogues/baker.json' at node 'greeting'", for messages.
    std::string DescribePlace() const;

    static void Describe(Host::Description<PlayerConversant>& d);

private:
    static Host::Routine QuitRoutine(Host::Ref<PlayerConversant> self);
    void LogError(const std::string& what) const;

    Host::Ref<Dialogue> currentDialogue;
    Host::Ref<const DialogueNode> currentNode;
    bool isChoosing = false;
};

}  // namespace Vintrel::Gameplay::Dialogues

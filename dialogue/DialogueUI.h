#pragma once
// The on-screen face of a conversation: a panel with the other party's current line and, when
// the player is to answer, a vertical list of answer buttons, correct answers on top on one
// background sprite and wrong ones below on another. It also drives the conversation: on
// every update it shows the current line and at once asks for the next node, or starts the
// quit routine when the line has no follow-up.

#include <cstddef>

#include "core/Notification.h"
#include "dialogue/DialogueNode.h"
#include "host/Description.h"
#include "host/media/Sprite.h"
#include "host/ui/Text.h"

namespace Vintrel::Gameplay::Dialogues {

class PlayerConversant;

class DialogueUI : public Host::ComponentOf<DialogueUI> {
public:
    // Parent of the answer buttons, with a vertical layout group.
    Host::TransformRef choiceRoot;
    // An answer button: a text, a button and an image on it or below it.
    Host::TemplateRef choicePrefab;
    // The panel of the other party's line.
    Host::Ref<Host::GameObject> answerHolder;
    Host::Ref<Host::Text> answerText;
    Host::Ref<Host::Sprite> correctChoiceSprite;
    Host::Ref<Host::Sprite> wrongChoiceSprite;

    // A walk of other-party lines longer than this within one update is taken for a loop
    // (a file that skipped the checker): it is cut there and the conversation quits.
    static constexpr std::size_t kMaxLinesPerUpdate = 1000;

    static void Describe(Host::Description<DialogueUI>& d);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What an answer button's click runs: the answer it stands for, chosen on the view's
    // conversant. Checked references, so a click after either is gone does nothing.
    struct ChoiceClosure {
        Host::Ref<DialogueUI> view;
        Host::Ref<const DialogueNode> choice;
        void operator()() const;
    };

    void UpdateUI();
    void BuildChoiceList();
    void BuildChoice(const DialogueNode& choice);
    void OrderChoice(const DialogueNode& choice, Host::GameObject& choiceInstance);
    void SetChoiceColor(const DialogueNode& choice, Host::GameObject& choiceInstance);
    Host::Routine UpdateLayoutGroup();
    void OnQuit();
    void LogError(const std::string& what) const;

    Host::Ref<PlayerConversant> playerConversant;
    SubscriptionId updateSubscription_ = 0;
    SubscriptionId quitSubscription_ = 0;
    std::size_t walkDepth_ = 0;  // nested updates of the walk in progress
};

}  // namespace Vintrel::Gameplay::Dialogues

#include "dialogue/DialogueUI.h"

#include <algorithm>
#include <vector>

#include "dialogue/PlayerConversant.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace Vintrel::Gameplay::Dialogues {

void DialogueUI::LogError(const std::string& what) const {
    world().LogError("DialogueUI on '" + gameObject().path() + "': " + what);
}

void DialogueUI::Awake() {
    playerConversant = world().FindObjectOfType<PlayerConversant>();
    if (!playerConversant) {
        LogError("the scene has no active PlayerConversant, so the view stays hidden");
        gameObject().SetActive(false);
        return;
    }
    // Unsubscribed in OnDestroy: the conversant may outlive the view.
    updateSubscription_ = playerConversant->onConversationUpdated.Subscribe([this] { UpdateUI(); });
    quitSubscription_ = playerConversant->onQuit.Subscribe([this] { OnQuit(); });
    UpdateUI();
}

void DialogueUI::OnDestroy() {
    if (!playerConversant)
        return;
    playerConversant->onConversationUpdated.Unsubscribe(updateSubscription_);
    playerConversant->onQuit.Unsubscribe(quitSubscription_);
}

void DialogueUI::UpdateUI() {
    PlayerConversant& conversant = *playerConversant;
    gameObject().SetActive(conversant.IsActive());
    if (!conversant.IsActive())
        return;
    choiceRoot->gameObject().SetActive(conversant.IsChoosing());
    if (conversant.IsChoosing()) {
        BuildChoiceList();  // the panel keeps the line it shows
        return;
    }
    const std::string text = conversant.GetText();
    answerHolder->SetActive(!text.empty());
    answerText->text = text;
    if (!conversant.HasNext()) {
        StartRoutine(conversant.Quit());
        return;
    }
    // Next() raises the update again, so a chain of the other party's lines is walked here,
    // nested, and only its last line stays on screen. A walk longer than the dialogue can be
    // without repeating a line is a loop with no answer in it: cut it instead of recursing
    // until the stack runs out.
    const std::size_t limit =
        std::min(conversant.CurrentDialogue()->GetAllNodes().size(), kMaxLinesPerUpdate);
    if (walkDepth_ >= limit) {
        LogError("the other party's lines of " + conversant.DescribePlace() +
                 " loop without an answer between them; the walk stops after " +
                 std::to_string(walkDepth_) +
                 " lines and the conversation ends (vintrel levels check reports such loops)");
        StartRoutine(conversant.Quit());
        return;
    }
    struct Depth {
        std::size_t& depth;
        explicit Depth(std::size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(walkDepth_);
    conversant.Next();
}

void DialogueUI::BuildChoiceList() {
    // The old buttons go at the end of the frame; until then they still count as children.
    const std::vector<Host::Transform*> old = choiceRoot->children();
    for (Host::Transform* child : old)
        world().Destroy(child->gameObject());
    for (const DialogueNode* choice : playerConversant->GetChoices())
        BuildChoice(*choice);
    StartRoutine(UpdateLayoutGroup());
}

void DialogueUI::BuildChoice(const DialogueNode& choice) {
    Host::GameObject& copy = world().Instantiate(*choicePrefab, choiceRoot.get());
    if (auto* label = copy.GetComponentInChildren<Host::Text>())
        label->text = choice.text;
    else
        LogError("the answer button template has no text to show '" + choice.name + "' on");
    auto* button = copy.GetComponentInChildren<Host::Button>();
    OrderChoice(choice, copy);
    SetChoiceColor(choice, copy);
    if (button)
        button->onClick.Subscribe(ChoiceClosure{Host::Ref<DialogueUI>(this), &choice});
    else
        LogError("the answer button template has no button, so '" + choice.name +
                 "' cannot be chosen");
}

void DialogueUI::OrderChoice(const DialogueNode& choice, Host::GameObject& choiceInstance) {
    if (choice.isCorrectPath)
        choiceInstance.transform().SetSiblingIndex(0);
    else
        choiceInstance.transform().SetSiblingIndex(choiceRoot->childCount() - 1);
}

void DialogueUI::SetChoiceColor(const DialogueNode& choice, Host::GameObject& choiceInstance) {
    auto* image = choiceInstance.GetComponentInChildren<Host::Image>();
    if (!image) {
        LogError("the answer button template has no image for its background");
        return;
    }
    image->sprite = choice.isCorrectPath ? correctChoiceSprite : wrongChoiceSprite;
}

Host::Routine DialogueUI::UpdateLayoutGroup() {
    co_await Host::EndOfFrame{};
    // The old buttons are gone by now. The host's layout places the active children of an
    // enabled group in child order, so one immediate rebuild stacks only the new buttons.
    auto* group = choiceRoot->gameObject().GetComponent<Host::VerticalLayoutGroup>();
    auto* rect = choiceRoot->gameObject().GetComponent<Host::RectTransform>();
    if (!group || !rect)
        co_return;
    group->SetEnabled(true);
    Host::InterfaceLayout::ForceRebuildLayoutImmediate(*rect);
}

void DialogueUI::OnQuit() {
    answerText->text = "";
}

void DialogueUI::ChoiceClosure::operator()() const {
    if (view && choice && view->playerConversant)
        view->playerConversant->SelectChoice(*choice);
}

void DialogueUI::Describe(Host::Description<DialogueUI>& d) {
    d.Heading("Components");
    d.Field("choiceRoot", &DialogueUI::choiceRoot);
    d.Field("choicePrefab", &DialogueUI::choicePrefab);
    d.Field("answerHolder", &DialogueUI::answerHolder);
    d.Field("answerText", &DialogueUI::answerText);
    d.Heading("Sprites");
    d.Field("correctChoiceSprite", &DialogueUI::correctChoiceSprite);
    d.Field("wrongChoiceSprite", &DialogueUI::wrongChoiceSprite);
}

}  // namespace Vintrel::Gameplay::Dialogues

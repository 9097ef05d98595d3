#pragma once
// Dialogue graphs written as tables, a world with the scene's conversant, and the view built in
// code the way the dialogue template lays it out (canvas, line panel, answer list, button
// template), with the host's interface services and a log that keeps error lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/AIConverstant.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueUI.h"
#include "dialogue/PlayerConversant.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/Text.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace Vintrel::Testing {

using Gameplay::Dialogues::Dialogue;
using Gameplay::Dialogues::DialogueNode;

// One node: who speaks ('O' the other party, 'W' a wrong answer, 'C' a correct answer), its
// name, text and children.
struct NodeRow {
    char who;
    std::string name;
    std::string text;
    std::vector<std::string> children;
};

inline std::unique_ptr<Dialogue> MakeDialogue(const std::vector<NodeRow>& rows,
                                              std::string path = "dialogues/test.json") {
    auto d = std::make_unique<Dialogue>();
    d->SetAssetPath(std::move(path));
    d->nodes.reserve(rows.size());
    for (const NodeRow& r : rows) {
        DialogueNode& n = d->nodes.emplace_back();
        n.name = r.name;
        n.isPlayerSpeaking = r.who != 'O';
        n.isCorrectPath = r.who == 'C';
        n.text = r.text;
        n.children = r.children;
    }
    d->OnLoaded();
    return d;
}

inline std::vector<std::string> NamesOf(const std::vector<const DialogueNode*>& nodes) {
    std::vector<std::string> out;
    for (const DialogueNode* n : nodes)
        out.push_back(n->name);
    return out;
}

class ConversationFixture : public ::testing::Test {
protected:
    using GameObject = Host::GameObject;
    static constexpr float kDt = 1.0f / 60;

    ConversationFixture() {
        world.SetLogSink([this](Host::LogLevel level, std::string_view m) {
            if (level == Host::LogLevel::Error)
                errors.emplace_back(m);
        });
        GameObject& o = world.CreateObject("Conversant");
        conversant = &o.AddComponent<Gameplay::Dialogues::PlayerConversant>();
        conversant->onConversationUpdated.Subscribe([this] { events.push_back("updated"); });
        conversant->onQuit.Subscribe([this] { events.push_back("quit"); });
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    // Frames until `seconds` of game time have passed (a little more, for rounding).
    void Seconds(float seconds) { Frame(static_cast<int>(seconds / kDt) + 2); }
    bool LoggedError(std::string_view part) const {
        for (const std::string& e : errors) {
            if (e.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    Host::World world{7};
    std::vector<std::string> errors;
    std::vector<std::string> events;
    Gameplay::Dialogues::PlayerConversant* conversant = nullptr;
};

// The view's objects: Canvas / Dialogue (DialogueUI) / {Line (panel) / Text, Choices (list)},
// and an answer button template (Choice: image and button, with a Label text below).
class DialogueViewFixture : public ConversationFixture {
protected:
    DialogueViewFixture() {
        Host::AddUiServices(world);
        correct = std::make_unique<Host::Sprite>();
        wrong = std::make_unique<Host::Sprite>();

        GameObject& prefab = world.CreateDormantObject("Choice", world.templateScene());
        auto& prefabRect = prefab.AddComponent<Host::RectTransform>();
        prefabRect.sizeDelta = {800, 120};
        prefab.AddComponent<Host::Image>();
        prefab.AddComponent<Host::Button>();
        GameObject& label =
            world.CreateDormantObject("Label", world.templateScene(), &prefab.transform());
        label.AddComponent<Host::RectTransform>();
        label.AddComponent<Host::Text>();

        auto& scene = world.activeScene();
        GameObject& canvas = world.CreateDormantObject("Canvas", scene);
        canvas.AddComponent<Host::Canvas>();
        viewObject = &world.CreateDormantObject("Dialogue", scene, &canvas.transform());
        auto& viewRect = viewObject->AddComponent<Host::RectTransform>();
        viewRect.anchorMin = {0, 0};
        viewRect.anchorMax = {1, 1};
        viewRect.sizeDelta = {0, 0};
        line = &world.CreateDormantObject("Line", scene, &viewObject->transform());
        line->AddComponent<Host::RectTransform>();
        lineText = &line->AddComponent<Host::Text>();
        choices = &world.CreateDormantObject("Choices", scene, &viewObject->transform());
        auto& listRect = choices->AddComponent<Host::RectTransform>();
        listRect.sizeDelta = {800, 900};
        choices->AddComponent<Host::VerticalLayoutGroup>().spacing = 20;

        view = &viewObject->AddComponent<Gameplay::Dialogues::DialogueUI>();
        view->choiceRoot = choices->transform();
        view->choicePrefab = prefab;
        view->answerHolder = line;
        view->answerText = lineText;
        view->correctChoiceSprite = correct.get();
        view->wrongChoiceSprite = wrong.get();
        world.Activate(canvas);
    }

    // The answer buttons in child order (old ones still waiting for the end of the frame too).
    std::vector<GameObject*> Buttons() const {
        std::vector<GameObject*> out;
        for (Host::Transform* t : choices->transform().children())
            out.push_back(&t->gameObject());
        return out;
    }
    static std::string LabelOf(const GameObject& button) {
        return button.GetComponentInChildren<Host::Text>()->text;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (GameObject* b : Buttons())
            out.push_back(LabelOf(*b));
        return out;
    }
    // Presses the button whose label reads `text`.
    void Click(std::string_view text) {
        for (GameObject* b : Buttons()) {
            if (!b->isDestroyPending() && LabelOf(*b) == text) {
                b->GetComponent<Host::Button>()->Click();
                return;
            }
        }
        ADD_FAILURE() << "no answer button reads '" << text << "'";
    }

    std::unique_ptr<Host::Sprite> correct, wrong;
    GameObject* viewObject = nullptr;
    GameObject* line = nullptr;
    Host::Text* lineText = nullptr;
    GameObject* choices = nullptr;
    Gameplay::Dialogues::DialogueUI* view = nullptr;
};

}  // namespace Vintrel::Testing

// A conversation in the game's own content, played headless as a player would: a press on the
// character, then presses on the answer buttons until the conversation is over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/LevelsCommand.h"
#include "dialogue/AIConverstant.h"
#include "dialogue/DialogueUI.h"
#include "dialogue/PlayerConversant.h"
#include "host/collision/Collider.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "tests/support/TempDir.h"

using namespace Vintrel;
using Gameplay::Dialogues::AIConverstant;
using Gameplay::Dialogues::DialogueUI;
using Gameplay::Dialogues::PlayerConversant;

namespace {

// Where the character stands: the main menu, beside the Play button.
constexpr const char* kScene = "Main Menu";
constexpr float kDt = 1.0f / 60;

class ConversationPlay : public ::testing::Test {
protected:
    ConversationPlay()
        : session({std::filesystem::path(VINTREL_SOURCE_DIR) / "content", data.path().string(), 1,
                   false},
                  &input) {
        std::string error;
        if (!session.OpenScene(kScene, error))
            ADD_FAILURE() << error;
        Frame();
        world().SetLogSink([this](Host::LogLevel level, std::string_view m) {
            if (level == Host::LogLevel::Error)
                errors.emplace_back(m);
        });
    }

    Host::World& world() { return session.world(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            session.Step(kDt);
    }
    // A press and a release at a screen point, one frame each.
    void Tap(Host::Vector2 p) {
        input.Push({Host::RawFinger{0, Host::RawFinger::State::Down, p}});
        input.Push({Host::RawFinger{0, Host::RawFinger::State::Up, p}});
        Frame(2);
    }
    Host::Vector2 ScreenSize() {
        const auto& in = session.input();
        return {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
    }
    // The screen point over the middle of the character's collider.
    Host::Vector2 CharacterPoint(Host::GameObject& character) {
        auto* camera = Host::Camera::Main(world());
        auto* box = character.GetComponent<Host::BoxCollider>();
        if (!camera || !box)
            return {};
        const Vector3 centre = character.transform().TransformPoint(box->center);
        const Vector3 p = camera->WorldToScreenPoint(centre, ScreenSize().x, ScreenSize().y);
        return {p.x, p.y};
    }
    // The answer buttons the player can see, top first, with the centre of each on screen.
    struct Answer {
        std::string label;
        Host::Vector2 point;
    };
    std::vector<Answer> VisibleAnswers(DialogueUI& view) {
        std::vector<Answer> out;
        if (!view.choiceRoot->gameObject().activeInHierarchy())
            return out;
        for (Host::Transform* t : view.choiceRoot->children()) {
            Host::GameObject& b = t->gameObject();
            const Rect r = b.GetComponent<Host::RectTransform>()->GetScreenRect(ScreenSize().x,
                                                                                ScreenSize().y);
            out.push_back({b.GetComponentInChildren<Host::Text>()->text,
                           {r.x + r.width / 2, r.y + r.height / 2}});
        }
        std::sort(out.begin(), out.end(),
                  [](const Answer& a, const Answer& b) { return a.point.y > b.point.y; });
        return out;
    }

    Testing::TempDir data{"conversation-play"};
    Host::ScriptedInput input;
    App::GameSession session;
    std::vector<std::string> errors;
};

struct Path {
    const char* name;
    bool pickTop;                      // the top answer each time (the correct one), else the last
    std::vector<std::string> answers;  // the labels pressed, in order
    std::string lastLine;              // the line shown when it ends
};

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

class ConversationPaths : public ConversationPlay, public ::testing::WithParamInterface<Path> {};

TEST_P(ConversationPaths, APressOnTheCharacterThenTheButtonsReachTheEnd) {
    auto* character = world().FindObjectOfType<AIConverstant>();
    auto* conversant = world().FindObjectOfType<PlayerConversant>();
    auto* view = world().FindObjectOfType<DialogueUI>(true);
    ASSERT_TRUE(character && conversant && view);
    EXPECT_FALSE(view->gameObject().activeSelf()) << "hidden until a conversation starts";
    int quits = 0;
    conversant->onQuit.Subscribe([&] { ++quits; });

    const Host::Vector2 press = CharacterPoint(character->gameObject());
    ASSERT_EQ(session.input().ObjectUnderPointer(world(), press), &character->gameObject())
        << "the character is not under its own centre on screen";
    Tap(press);
    ASSERT_TRUE(conversant->IsActive()) << "the press did not start the conversation";
    EXPECT_TRUE(view->gameObject().activeSelf());
    EXPECT_EQ(view->answerText->text.rfind("Ciao! I'm Bruno", 0), 0u) << view->answerText->text;

    // The view covers the character and the Play button now: pressing either changes nothing,
    // and the run does not start while the conversation is open.
    const std::string firstLine = view->answerText->text;
    const std::size_t buttonsBefore = VisibleAnswers(*view).size();
    Tap(press);
    EXPECT_EQ(view->answerText->text, firstLine);
    EXPECT_EQ(VisibleAnswers(*view).size(), buttonsBefore);
    Host::GameObject* canvas = world().activeScene().FindRoot("Canvas");
    Host::Transform* play = canvas ? canvas->transform().Find("Play Button") : nullptr;
    ASSERT_TRUE(play);
    const Rect playRect = play->gameObject().GetComponent<Host::RectTransform>()->GetScreenRect(
        ScreenSize().x, ScreenSize().y);
    const Host::Vector2 playCorner{playRect.x + 10, playRect.y + 10};  // below every answer
    Tap(playCorner);
    EXPECT_EQ(world().activeScene().name(), "Main Menu") << "Play was pressed through the view";

    std::vector<std::string> pressed;
    for (int guard = 0; conversant->IsActive() && guard < 20; ++guard) {
        const auto answers = VisibleAnswers(*view);
        ASSERT_FALSE(answers.empty())
            << "a line without answers before the end: " << view->answerText->text;
        const Answer& pick = GetParam().pickTop ? answers.front() : answers.back();
        pressed.push_back(pick.label);
        Tap(pick.point);
        if (conversant->IsChoosing())
            continue;
        // The last line: it stays for the quit delay, and the view then closes.
        EXPECT_EQ(view->answerText->text, GetParam().lastLine);
        Frame(static_cast<int>(conversant->secondsToQuit / kDt) + 2);
    }
    EXPECT_EQ(pressed, GetParam().answers);
    EXPECT_FALSE(conversant->IsActive());
    EXPECT_FALSE(view->gameObject().activeSelf());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // With the view closed the same press on Play starts the run.
    Tap(playCorner);
    EXPECT_EQ(world().activeScene().name(), "Level 1");
}

INSTANTIATE_TEST_SUITE_P(
    Bruno, ConversationPaths,
    ::testing::Values(Path{"CorrectAnswers",
                           true,
                           {"Yes please!", "Drag a finger left and right.",
                            "The price drops by its value.", "Into my currency."},
                           "Perfetto! You are ready. Go and stack them high!"},
                      Path{"WrongAnswers",
                           false,
                           {"No thanks, I know it all.", "Tap where I want to go.",
                            "Nothing, I just keep running.", "It melts away."},
                           "No, every coin of it is banked as currency! Off you go now."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

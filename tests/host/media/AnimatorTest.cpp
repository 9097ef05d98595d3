/*
 * Checks that an animator plays the states of a controller loaded from JSON: triggers take
 * transitions, a finished state goes on to its next one or fires its end events, and a state can
 * lift and fade its object. End events go by name through the method dispatcher to a component's
 * described method. The fixture collects logged errors so that tests can tell a reported problem
 * from silence. Time advances by world steps of 1/60 s, and the load tests check the messages for
 * bad files.
 */
#include <gtest/gtest.h>

#include "host/Description.h"
#include "host/World.h"
#include "host/media/Animator.h"
#include "host/media/Fadeable.h"
#include "host/media/MethodDispatcher.h"

using namespace Vintrel::Host;

namespace {

class Popup : public ComponentOf<Popup> {
public:
    // Offers a private method under a string. The controller's endEvents name the same string, and
    // that is the only link between the two.
    static void Describe(Description<Popup>& d) {
        d.Method("DestroyEffect", &Popup::DestroyEffect);
    }
    int destroyCalls = 0;

private:
    void DestroyEffect() {
        ++destroyCalls;
        world().Destroy(gameObject());
    }
};

// Idle loops and Pickup returns to it by "next". Show has neither, and the one transition starts
// from Idle, so a "pickup" set during Show finds nothing to take.
constexpr const char* kController = R"({
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "duration": 1, "loop": true },
    { "name": "Pickup", "duration": 0.5, "next": "Idle" },
    { "name": "Show", "duration": 0.5, "endEvents": ["DestroyEffect"] }
  ],
  "transitions": [ { "from": "Idle", "trigger": "pickup", "to": "Pickup" } ]
})";

struct AnimatorFixture : ::testing::Test {
    // Declared before world and so destroyed after it, since the dispatcher in that world is built
    // with this registry.
    ComponentRegistry registry;
    World world;
    std::unique_ptr<AnimatorController> controller =
        AnimatorController::Load("kid.controller", kController);
    std::vector<std::string> errors;
    AnimatorFixture() {
        registry.Add<Popup>("Popup");
        world.AddService<MethodDispatcher>(registry);
        world.SetLogSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error)
                errors.emplace_back(m);
        });
    }
    Animator& Make(GameObject& go) {
        auto& a = go.AddComponent<Animator>();
        a.controller = controller.get();
        a.Play(controller->defaultState);
        return a;
    }
    void Run(float seconds) {
        // The added 0.5 rounds to the nearest frame; without it, a product just below a whole
        // number would lose a frame in the cast.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            world.Step(1.0f / 60);
    }
};

TEST_F(AnimatorFixture, ATriggerTakesItsTransitionAndTheStateReturnsWhenItEnds) {
    Animator& a = Make(world.CreateObject("Kid"));
    a.SetTrigger("pickup");
    world.Step(1.0f / 60);
    EXPECT_EQ(a.currentStateName(), "Pickup");
    EXPECT_FALSE(a.IsTriggerSet("pickup")) << "the transition consumes it";
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");

    // A trigger without a transition from the current state waits.
    a.Play("Show");
    a.SetTrigger("pickup");
    world.Step(1.0f / 60);
    EXPECT_EQ(a.currentStateName(), "Show");
    EXPECT_TRUE(a.IsTriggerSet("pickup"));
}

TEST_F(AnimatorFixture, TheEndEventCallsTheNamedOperationOnceAndThePopupRemovesItself) {
    GameObject& go = world.CreateObject("Popup");
    Popup& popup = go.AddComponent<Popup>();
    Animator& a = Make(go);
    // Popup and its object are gone after the event, so the references above must not be read
    // then; this one can be tested for that.
    Ref<GameObject> alive = &go;
    a.Play("Show");
    // Show lasts 0.5 s, or 30 frames. These 24 stop short of its end, and the 12 below go past it.
    Run(0.4f);
    EXPECT_EQ(popup.destroyCalls, 0);
    Run(0.2f);
    EXPECT_FALSE(alive) << "destroyed at the end of the frame of its event";
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimatorFixture, ADisabledAnimatorStandsStillAndUnknownStatesAreReported) {
    Animator& a = Make(world.CreateObject("Kid"));
    a.SetEnabled(false);
    a.SetTrigger("pickup");
    Run(0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // An unknown state is reported even while the animator is disabled.
    a.Play("Dance");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no state \"Dance\""), std::string::npos) << errors[0];

    a.SetEnabled(true);
    a.Play("Show");
    Run(0.6f);  // no component offers DestroyEffect on this object
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("has no receiver"), std::string::npos) << errors[1];
}

TEST(AnimatorControllerLoadTest, NamesTheStateThatDoesNotExist) {
    // An empty list of states is refused just like a missing one would be in form, and the last
    // text has its stray comma on the second line to check the line count.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"states": []})", "c.controller: controller: \"states\" must be a list"},
        {R"({"states": [{"name": "A", "next": "B"}]})",
         "c.controller: state 0 next: there is no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "trigger": "t"}]})",
         "c.controller: transition 0: \"to\" is missing"},
        {R"({"states": [{"name": "A", "duration": -1}]})",
         "c.controller: state 0: \"duration\" must be"},
        {"{\"states\": [\n  {\"name\": \"A\",}]}",
         "c.controller: malformed JSON at line 2, column"},
    };
    for (auto [text, message] : bad) {
        try {
            AnimatorController::Load("c.controller", text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the expected text, file name included. What follows, such as the column
            // number, is left open.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

}  // namespace

namespace {
// Being a component and a Fadeable at once is enough for the animator to fade it; nothing has to
// be drawn.
struct Label : ComponentOf<Label>, Fadeable {
    float a = 1;
    float alpha() const override { return a; }
    void SetAlpha(float v) override { a = v; }
};
}  // namespace

TEST(AnimatorMotion, AStateRisesAndFadesFromWhereItStartsAndRejectsABadAlpha) {
    const auto controller = AnimatorController::Load(
        "rise.controller",
        R"({"states": [{"name": "Show", "duration": 1, "rise": 2, "fadeTo": 0}]})");
    World world;
    GameObject& go = world.CreateObject("Popup");
    auto& label = go.AddComponent<Label>();
    go.AddComponent<Animator>().controller = controller.get();
    go.transform().SetPosition({1, 3, 5});  // placed after it woke, as a spawned popup is
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60);
    // Half of the second has passed: 3 + 2 * 0.5 = 4 for the height and 1 - 0.5 = 0.5 for the
    // alpha. The tolerances allow one frame's difference, about 0.033 and 0.017.
    EXPECT_NEAR(go.transform().position().y, 4.0f, 0.05f);
    EXPECT_NEAR(label.a, 0.5f, 0.02f);
    // Frame 70 is past the end at frame 60. The state holds its final values, 3 + 2 = 5 and 0, and
    // does not overshoot.
    for (int i = 0; i < 40; ++i)
        world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(go.transform().position().y, 5.0f);
    EXPECT_FLOAT_EQ(label.a, 0.0f);
    EXPECT_FLOAT_EQ(go.transform().position().x, 1.0f);
    EXPECT_THROW(
        AnimatorController::Load("bad.controller", R"({"states": [{"name": "S", "fadeTo": 2}]})"),
        std::exception);
}

// The animator keeps the object's Fadeable between frames: one added or removed while a fade
// plays is the one faded from then on.
TEST(AnimatorMotion, AFadeReachesWhateverFadeableTheObjectHasNow) {
    const auto controller = AnimatorController::Load(
        "fade.controller", R"({"states": [{"name": "Show", "duration": 1, "fadeTo": 0}]})");
    World world;
    GameObject& go = world.CreateObject("Popup");
    // The fade starts with no Fadeable on the object, and its time runs on all the same.
    go.AddComponent<Animator>().controller = controller.get();
    for (int i = 0; i < 15; ++i)
        world.Step(1.0f / 60);
    auto& first = go.AddComponent<Label>();  // from the start's alpha (1) towards 0
    for (int i = 0; i < 15; ++i)
        world.Step(1.0f / 60);
    EXPECT_NEAR(first.a, 0.5f, 0.02f);
    // Removes only the component, not the object. The step that follows is frame 31, played
    // without a Fadeable.
    world.Destroy(first);
    world.Step(1.0f / 60);
    auto& second = go.AddComponent<Label>();
    for (int i = 0; i < 14; ++i)
        world.Step(1.0f / 60);
    // Frame 45 of 60 gives 1 - 0.75 = 0.25: the second label joins the running fade and does not
    // start one of its own.
    EXPECT_NEAR(second.a, 0.25f, 0.02f);
}

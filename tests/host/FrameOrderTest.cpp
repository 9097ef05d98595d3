#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

std::vector<std::string> gLog;  // reset by each test; the world runs on this thread only

struct PhaseService : WorldService {
    void InputPhase(World&) override { gLog.push_back("input"); }
    void PhysicsPhase(World&) override { gLog.push_back("physics"); }
    void LateUpdatePhase(World&) override { gLog.push_back("service-late"); }
    void AfterCleanupPhase(World&) override { gLog.push_back("after-cleanup"); }
    void RenderPhase(World&) override { gLog.push_back("render"); }
};

struct Probe : ComponentOf<Probe> {
    bool destroyed = false;
    void Start() override { gLog.push_back("start"); }
    void Update() override { gLog.push_back("update"); }
    void LateUpdate() override { gLog.push_back("late-update"); }
    void OnDestroy() override { gLog.push_back("destroy"); }
    Routine Phases() {
        for (;;) {
            co_await NextFrame{};
            gLog.push_back("routine");
            co_await EndOfFrame{};
            gLog.push_back("end-of-frame");
        }
    }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    gLog.clear();
    World w;
    w.AddService<PhaseService>();
    GameObject& o = w.CreateObject("O");
    auto& p = o.AddComponent<Probe>();
    p.StartRoutine(p.Phases());
    // A tween's completion callback marks the tweens phase.
    w.tweens().Value(o, 0, 1, 0.0f, [](float) {}).OnComplete([] { gLog.push_back("tween"); });
    w.Destroy(o);
    w.Step(0.1f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input", "start", "physics", "update", "routine",
                                              "tween", "late-update", "service-late", "destroy",
                                              "after-cleanup", "render"}));
}

TEST(FrameOrder, EndOfFrameRoutinesRunAfterRendering) {
    gLog.clear();
    World w;
    w.AddService<PhaseService>();
    GameObject& o = w.CreateObject("O");
    auto& p = o.AddComponent<Probe>();
    p.StartRoutine(p.Phases());
    w.Step(0.1f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input", "start", "physics", "update", "routine",
                                              "late-update", "service-late", "after-cleanup",
                                              "render", "end-of-frame"}));
}

namespace {

// Counts the phases it takes part in; may create another service from inside one.
struct Counting : WorldService {
    int inputs = 0, renders = 0, scenesChanged = 0;
    std::function<void(World&)> onInput, onSceneChanged;
    void InputPhase(World& w) override {
        ++inputs;
        if (onInput)
            onInput(w);
    }
    void RenderPhase(World&) override { ++renders; }
    void SceneChanged(World& w) override {
        ++scenesChanged;
        if (onSceneChanged)
            onSceneChanged(w);
    }
};
struct Late : Counting {};
struct Later : Counting {};

struct Keeper : ComponentOf<Keeper> {
    int updates = 0;
    bool keepSelf = false;
    void Update() override {
        ++updates;
        if (keepSelf)
            world().DontDestroyOnLoad(gameObject());
    }
};

}  // namespace

// Services may be created on first use from inside any phase (a hook asking for the focus
// or haptics service): the walk goes on safely, and the new service joins from the next phase.
TEST(FrameOrder, AServiceAddedDuringAPhaseJoinsFromTheNextPhase) {
    World w;
    auto& first = w.AddService<Counting>();
    auto& second = w.AddService<Counting>();  // capacity is full: the next add moves storage
    (void)second;
    Late* late = nullptr;
    first.onInput = [&](World& world) {
        if (!late)
            late = &world.AddService<Late>();
    };
    w.Step(0.1f);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->inputs, 0);
    EXPECT_EQ(late->renders, 1);
    EXPECT_EQ(second.inputs, 1);

    Later* later = nullptr;
    first.onSceneChanged = [&](World& world) { later = &world.AddService<Later>(); };
    w.RequestSceneSwitch("Next", 1, [](World&, Scene&) {});
    w.Step(0.1f);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(second.scenesChanged, 1);
    EXPECT_EQ(later->scenesChanged, 0);
    EXPECT_EQ(later->renders, 1);
}

TEST(FrameOrder, KeepingAnObjectAcrossLoadsDuringUpdateSkipsAndRepeatsNothing) {
    World w;
    std::vector<Keeper*> keepers;
    for (const char* name : {"A", "B", "C"})
        keepers.push_back(&w.CreateObject(name).AddComponent<Keeper>());
    keepers[0]->keepSelf = true;
    w.Step(0.1f);
    w.Step(0.1f);
    for (const Keeper* k : keepers)
        EXPECT_EQ(k->updates, 2) << k->gameObject().name();
    EXPECT_EQ(w.persistentScene().objects().size(), 1u);
}

namespace {

// Logs its name in each update phase; in the update of the frame it is armed for it runs its
// action once.
struct Named : ComponentOf<Named> {
    std::string name;
    std::function<void()> action;
    void Update() override {
        gLog.push_back("u" + name);
        if (action)
            std::exchange(action, nullptr)();
    }
    void LateUpdate() override { gLog.push_back("l" + name); }
};

}  // namespace

TEST(FrameOrder, SwitchingComponentsDuringTheWalkSkipsAndResumesThemInOrder) {
    struct Case {
        const char* what;
        const char* off;    // switched off after the first frame (already started)
        const char* actor;  // whose Update does it in the second frame
        std::function<void(World&, std::map<std::string, Named*>&)> act;
        std::vector<std::string> second, third;
    };
    using Parts = std::map<std::string, Named*>;
    const std::vector<Case> cases = {
        {"disable a later one",
         "",
         "A",
         [](World&, Parts& p) { p["C"]->SetEnabled(false); },
         {"uA", "uB", "uD", "lA", "lB", "lD"},
         {"uA", "uB", "uD", "lA", "lB", "lD"}},
        {"enable the next one",
         "B",
         "A",
         [](World&, Parts& p) { p["B"]->SetEnabled(true); },
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"},
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"}},
        {"the last to run enables the one after it",
         "D",
         "C",
         [](World&, Parts& p) { p["D"]->SetEnabled(true); },
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"},
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"}},
        {"enable one already passed",
         "A",
         "C",
         [](World&, Parts& p) { p["A"]->SetEnabled(true); },
         {"uB", "uC", "uD", "lA", "lB", "lC", "lD"},
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"}},
        {"deactivate a later object",
         "",
         "A",
         [](World&, Parts& p) { p["C"]->gameObject().SetActive(false); },
         {"uA", "uB", "uD", "lA", "lB", "lD"},
         {"uA", "uB", "uD", "lA", "lB", "lD"}},
        {"re-parent a later object under an inactive one",
         "",
         "B",
         [](World& w, Parts& p) {
             GameObject& hidden = w.CreateObject("Hidden");
             hidden.SetActive(false);
             p["D"]->transform().SetParent(&hidden.transform(), false);
         },
         {"uA", "uB", "uC", "lA", "lB", "lC"},
         {"uA", "uB", "uC", "lA", "lB", "lC"}},
        {"destroy a later object",
         "",
         "A",
         [](World& w, Parts& p) { w.Destroy(p["C"]->gameObject()); },
         {"uA", "uB", "uC", "uD", "lA", "lB", "lC", "lD"},
         {"uA", "uB", "uD", "lA", "lB", "lD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Parts parts;
        for (const char* n : {"A", "B", "C", "D"}) {
            auto& named = w.CreateObject(n).AddComponent<Named>();
            named.name = n;
            parts[n] = &named;
        }
        w.Step(0.1f);
        if (*c.off)
            parts[c.off]->SetEnabled(false);
        w.Step(0.1f);  // the lists are kept with the component off
        parts[c.actor]->action = [&] { c.act(w, parts); };
        gLog.clear();
        w.Step(0.1f);
        EXPECT_EQ(gLog, c.second);
        gLog.clear();
        w.Step(0.1f);
        EXPECT_EQ(gLog, c.third);
    }
}

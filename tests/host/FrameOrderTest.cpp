#include <gtest/gtest.h>

#include <string>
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

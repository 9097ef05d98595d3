#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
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

namespace {

// Components of four kinds (each hook, both, neither) that log their hooks by number; some
// change the world from inside their Update.
std::vector<int> gUpdates, gLateUpdates;
struct Churn {
    int id = 0;
    bool started = false;
    std::function<void()> action;
};
struct UpdateOnly : ComponentOf<UpdateOnly>, Churn {
    void Start() override { started = true; }
    void Update() override {
        gUpdates.push_back(id);
        if (action)
            std::exchange(action, nullptr)();
    }
};
struct LateOnly : ComponentOf<LateOnly>, Churn {
    void Start() override { started = true; }
    void LateUpdate() override { gLateUpdates.push_back(id); }
};
struct Both : ComponentOf<Both>, Churn {
    void Start() override { started = true; }
    void Update() override {
        gUpdates.push_back(id);
        if (action)
            std::exchange(action, nullptr)();
    }
    void LateUpdate() override { gLateUpdates.push_back(id); }
};
struct Neither : ComponentOf<Neither>, Churn {};

Churn* AsChurn(Component* c) {
    return dynamic_cast<Churn*>(c);
}

// Works out, after the start phase, which hooks the frame will call and in which order, from
// the scenes as a fresh look at them sees them: objects in creation order, the open scene
// first, components in their order on the object.
struct Expect : WorldService {
    std::vector<int> updates, lateUpdates;
    void PhysicsPhase(World& w) override {
        updates.clear();
        lateUpdates.clear();
        for (Scene* s : {&w.activeScene(), &w.persistentScene()}) {
            for (const auto& o : s->objects()) {
                if (!o->activeInHierarchy())
                    continue;
                for (Component* c : o->GetComponents<Component>()) {
                    const Churn* churn = AsChurn(c);
                    if (!churn || !churn->started || !c->enabled())
                        continue;
                    if (dynamic_cast<UpdateOnly*>(c) || dynamic_cast<Both*>(c))
                        updates.push_back(churn->id);
                    if (dynamic_cast<LateOnly*>(c) || dynamic_cast<Both*>(c))
                        lateUpdates.push_back(churn->id);
                }
            }
        }
    }
};

}  // namespace

// Objects and components come and go all the time in a level (cones, popups, effects), both
// between frames and from inside the walk; the walk calls exactly the hooks a fresh look at
// the scenes would, in the same order, frame after frame.
TEST(FrameOrder, TheWalkCallsWhatAFreshLookWouldAsObjectsAndComponentsComeAndGo) {
    World w;
    auto& expect = w.AddService<Expect>();
    std::mt19937 random(17);
    int nextId = 0;
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto addSome = [&](GameObject& o) {
        Churn* made = nullptr;
        switch (pick(4)) {
            case 0:
                made = &o.AddComponent<UpdateOnly>();
                break;
            case 1:
                made = &o.AddComponent<LateOnly>();
                break;
            case 2:
                made = &o.AddComponent<Both>();
                break;
            default:
                made = &o.AddComponent<Neither>();
                break;
        }
        made->id = nextId++;
    };
    // Any live object of either walked scene, or null when there is none.
    const auto anyObject = [&]() -> GameObject* {
        std::vector<GameObject*> all;
        for (Scene* s : {&w.activeScene(), &w.persistentScene()}) {
            for (const auto& o : s->objects()) {
                if (!o->isDestroyPending())
                    all.push_back(o.get());
            }
        }
        return all.empty() ? nullptr
                           : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    };
    const auto change = [&] {
        GameObject* o = anyObject();
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
            case 3: {  // a new object, sometimes below an older one
                GameObject& made = w.CreateObject("N", o && pick(2) ? &o->transform() : nullptr);
                for (int n = 1 + pick(3); n > 0; --n)
                    addSome(made);
                break;
            }
            case 4:
            case 5:  // a component on an older object: it goes among the others
                if (o)
                    addSome(*o);
                break;
            case 6:
                if (o)
                    w.Destroy(*o);
                break;
            case 7:
                if (o) {
                    const auto parts = o->GetComponents<Component>();
                    if (!parts.empty())
                        w.Destroy(
                            *parts[static_cast<std::size_t>(pick(static_cast<int>(parts.size())))]);
                }
                break;
            case 8:
                if (o)
                    o->SetActive(!o->activeSelf());
                break;
            case 9:
                if (o && pick(3) == 0)
                    w.DontDestroyOnLoad(*o);
                break;
            case 10:
                if (o) {
                    for (Component* c : o->GetComponents<Component>())
                        c->SetEnabled(!c->enabled());
                }
                break;
            default:
                break;
        }
    };
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int n = pick(3); n > 0; --n)
            change();
        // From inside the walk: new objects and components, destroys (all deferred).
        for (Scene* s : {&w.activeScene(), &w.persistentScene()}) {
            for (const auto& o : s->objects()) {
                for (Component* c : o->GetComponents<Component>()) {
                    if (Churn* churn = AsChurn(c); churn && pick(8) == 0) {
                        churn->action = [&] {
                            for (int n = 1 + pick(2); n > 0; --n) {
                                GameObject* target = anyObject();
                                const int what = pick(6);
                                if (what < 3 || !target)
                                    addSome(w.CreateObject("M"));
                                else if (what < 5)
                                    addSome(*target);
                                else
                                    w.Destroy(*target);
                            }
                        };
                    }
                }
            }
        }
        if (frame % 97 == 96) {
            w.RequestSceneSwitch("Next", 1, [&](World& world, Scene& scene) {
                for (int n = 0; n < 5; ++n)
                    addSome(world.CreateDormantObject("S", scene));
            });
        }
        gUpdates.clear();
        gLateUpdates.clear();
        w.Step(0.1f);
        ASSERT_EQ(gUpdates, expect.updates);
        ASSERT_EQ(gLateUpdates, expect.lateUpdates);
    }
}

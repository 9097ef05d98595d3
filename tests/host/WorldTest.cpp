/*
 * Checks the life of a World: the order of component hooks, destruction, cloning, searches, scene
 * switches, error handling and services. Recorder writes each hook it receives into a log that
 * tests compare with an expected sequence, while Holder carries a value and references for the
 * cloning and search tests. Waking and enabling happen inside the call that causes them, but
 * Destroy and RequestSceneSwitch only leave a request that a later Step carries out at its end.
 * Many tests therefore check the state both before and after a Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// Records every hook it receives into a shared log, tagged with its name.
class Recorder : public ComponentOf<Recorder> {
public:
    // Leaves the log null, so hooks go unrecorded until a test sets log and tag itself.
    Recorder() = default;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    // Not owned. Tests declare the vector before the World, so it is destroyed after it and
    // outlives the components that write to it.
    std::vector<std::string>* log = nullptr;
    std::string tag;

protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    // Entries read "tag:hook", such as "a:Awake", which the expected sequences spell out.
    void Add(const char* hook) {
        if (log)
            log->push_back(tag + ":" + hook);
    }
};

class Holder : public ComponentOf<Holder> {
public:
    Ref<GameObject> target;
    Ref<Holder> peer;
    int value = 0;
};

Recorder& AddRecorder(GameObject& o, std::vector<std::string>& log, std::string tag) {
    return o.AddComponent<Recorder>(&log, std::move(tag));
}

}  // namespace

TEST(World, HooksRunInFrameOrderAndStartOnceBeforeTheFirstUpdate) {
    std::vector<std::string> log;
    World w;
    // A dormant object gives the test time to set the log before Awake runs. On a live object
    // AddComponent would call Awake at once, with the log still null.
    GameObject& dormant = w.CreateDormantObject("A", w.activeScene());
    auto& r = dormant.AddComponent<Recorder>();
    r.log = &log;
    r.tag = "a";
    EXPECT_TRUE(log.empty());  // a dormant tree does not wake
    w.Activate(dormant);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    log.clear();
    // Two frames, so that a Start repeated in the second would show up in the log.
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate", "a:Update",
                                             "a:LateUpdate"}));
}

TEST(World, ComponentAddedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;
    World w;
    GameObject& o = w.CreateObject("O");
    AddRecorder(o, log, "first");
    w.Step(0.1f);
    log.clear();
    AddRecorder(o, log, "late");  // awakes at once on a live object
    EXPECT_EQ(log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    log.clear();
    w.Step(0.1f);
    // Start comes ahead of every Update of the frame, even that of the older component. Each phase
    // then runs through both components, in the order they were added, before the next phase
    // begins.
    EXPECT_EQ(log, (std::vector<std::string>{"late:Start", "first:Update", "late:Update",
                                             "first:LateUpdate", "late:LateUpdate"}));
}

TEST(World, DeactivationDisablesAndReactivationEnablesWithoutSecondAwakeOrStart) {
    std::vector<std::string> log;
    World w;
    GameObject& parent = w.CreateObject("P");
    GameObject& child = w.CreateObject("C", &parent.transform());
    AddRecorder(child, log, "c");
    w.Step(0.1f);
    log.clear();
    // Only the parent's own flag changes. The child keeps activeSelf true but stops counting as
    // active, because that depends on its ancestors too.
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    w.Step(0.1f);  // no Update while inactive
    parent.SetActive(true);
    w.Step(0.1f);
    // The inactive frame adds nothing between OnDisable and OnEnable, and neither Awake nor Start
    // comes a second time.
    EXPECT_EQ(log,
              (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:Update", "c:LateUpdate"}));
}

TEST(World, InactiveObjectWakesWhenFirstActivated) {
    std::vector<std::string> log;
    World w;
    GameObject& o = w.CreateDormantObject("O", w.activeScene());
    AddRecorder(o, log, "o");
    o.SetActive(false);
    // Activating the tree does not wake an object whose own flag is off. Its Awake waits for
    // SetActive(true), which then runs it at once, without a Step.
    w.Activate(o);
    w.Step(0.1f);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o:Awake", "o:OnEnable"}));
}

TEST(World, DestroyTakesEffectAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    World w;
    GameObject& parent = w.CreateObject("P");
    GameObject& child = w.CreateObject("C", &parent.transform());
    auto& rec = AddRecorder(child, log, "c");
    Ref<Recorder> handle(rec);
    Ref<GameObject> childRef(child);
    w.Step(0.1f);
    log.clear();
    w.Destroy(child);
    // Until the end of the frame the child still counts as its parent's child.
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_TRUE(handle);
    EXPECT_TRUE(child.isDestroyPending());
    w.Step(0.1f);  // still updated in this frame, destroyed at its end
    EXPECT_EQ(log,
              (std::vector<std::string>{"c:Update", "c:LateUpdate", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childRef);
    // A Ref to a destroyed component reads as null through get() and as false in a test, but going
    // through -> throws instead of touching freed memory.
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_THROW((void)handle->tag, MissingReferenceError);
    EXPECT_EQ(w.activeScene().objects().size(), 1u);
}

TEST(World, DestroyAfterADelayUsesScaledTime) {
    World w;
    GameObject& o = w.CreateObject("O");
    Ref<GameObject> ref(o);
    // Two steps bring scaled time to 0.2 s, short of 0.25. The step at time scale 0 adds nothing,
    // and the last one reaches 0.3 s, so the object goes at the end of that frame.
    w.Destroy(o, 0.25f);
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_TRUE(ref);
    w.time().timeScale = 0;
    w.Step(0.1f);
    EXPECT_TRUE(ref);
    w.time().timeScale = 1;
    w.Step(0.1f);
    EXPECT_FALSE(ref);
}

TEST(World, DestroyingAComponentLeavesItsObject) {
    World w;
    GameObject& o = w.CreateObject("O");
    auto& h = o.AddComponent<Holder>();
    Ref<Holder> ref(h);
    w.Destroy(h);
    // As with objects, the component can still be found until the frame ends.
    EXPECT_EQ(o.GetComponent<Holder>(), &h);
    w.Step(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Holder>(), nullptr);
}

TEST(World, InstantiateCopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    World w;
    // The map leads from each original to its copy. A fresh copy's references still name the
    // template's objects, so each is looked up and replaced if found. A target outside the
    // template is not in the map and stays, and an empty peer stays empty.
    w.SetReferenceRemapper([](Component& c, const CloneMap& map) {
        if (auto* h = dynamic_cast<Holder*>(&c)) {
            // The map's values have a common base type, so the pointer found must be cast back to
            // the type of the reference. This holds because the key was a GameObject, whose copy
            // is one too.
            if (auto it = map.find(h->target.get()); it != map.end())
                h->target = static_cast<GameObject*>(it->second);
            if (auto it = map.find(h->peer.get()); it != map.end())
                h->peer = static_cast<Holder*>(it->second);
        }
    });
    GameObject& tpl = w.CreateDormantObject("Popup", w.templateScene());
    GameObject& label = w.CreateDormantObject("Label", w.templateScene(), &tpl.transform());
    label.transform().SetLocalPosition({0, 1, 0});
    auto& th = tpl.AddComponent<Holder>();
    th.value = 7;
    th.target = &label;
    GameObject& outside = w.CreateObject("Outside");
    label.AddComponent<Holder>().target = &outside;

    GameObject& parent = w.CreateObject("Parent");
    parent.transform().SetPosition({5, 0, 0});
    // This overload takes a parent and keeps the local pose, so the copy lands at x = 5 with its
    // parent. The next one takes a world position and rotation and no parent.
    GameObject& a = w.Instantiate(tpl, &parent.transform());
    GameObject& b = w.Instantiate(tpl, {0, 0, 10}, Quaternion::Identity());
    for (GameObject* copy : {&a, &b}) {
        auto* h = copy->GetComponent<Holder>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->value, 7);
        EXPECT_EQ(h->target.get(), &copy->transform().GetChild(0).gameObject());
        // A reference to something outside the template stays as it was.
        EXPECT_EQ(copy->transform().GetChild(0).gameObject().GetComponent<Holder>()->target.get(),
                  &outside);
        // Copies are live although the template they came from stays dormant.
        EXPECT_TRUE(copy->isLive());
    }
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    EXPECT_NEAR(a.transform().GetChild(0).position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.transform().position().z, 10.0f, 1e-5f);
    EXPECT_FALSE(tpl.isLive());
}

TEST(World, FindObjectOfTypeSeesOnlyActiveObjectsUnlessAsked) {
    World w;
    GameObject& off = w.CreateObject("Off");
    auto& h1 = off.AddComponent<Holder>();
    off.SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Holder>(), nullptr);
    // Passing true includes inactive objects, here and in the searches below.
    EXPECT_EQ(w.FindObjectOfType<Holder>(true), &h1);
    GameObject& on = w.CreateObject("On");
    auto& h2 = on.AddComponent<Holder>();
    EXPECT_EQ(w.FindObjectOfType<Holder>(), &h2);
    EXPECT_EQ(w.FindObjectsOfType<Holder>(true).size(), 2u);
}

TEST(World, GetComponentInChildrenIsDepthFirstAndSkipsInactive) {
    World w;
    GameObject& root = w.CreateObject("R");
    GameObject& a = w.CreateObject("A", &root.transform());
    GameObject& a1 = w.CreateObject("A1", &a.transform());
    GameObject& b = w.CreateObject("B", &root.transform());
    auto& ha1 = a1.AddComponent<Holder>();
    auto& hb = b.AddComponent<Holder>();
    // Depth first visits R, A, A1, B, so A1 wins although B is nearer to the root.
    EXPECT_EQ(root.GetComponentInChildren<Holder>(), &ha1);
    // Switching A off hides A1 as well, whose own flag is still on, and leaves B as the first
    // match.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Holder>(), &hb);
    EXPECT_EQ(root.GetComponentInChildren<Holder>(true), &ha1);
    EXPECT_EQ(root.GetComponentsInChildren<Holder>(true).size(), 2u);
    // The upward search begins with the object itself, and A1 finds its own component even below
    // the inactive A.
    EXPECT_EQ(a1.GetComponentInParent<Holder>(), &ha1);
}

TEST(World, SceneSwitchKeepsObjectsKeptAcrossLoadsAndMakesFreshComponents) {
    World w;
    GameObject& keeper = w.CreateObject("Keeper");
    keeper.AddComponent<Holder>().value = 42;
    w.DontDestroyOnLoad(keeper);
    GameObject& old = w.CreateObject("Old");
    Ref<GameObject> oldRef(old);
    // The builder only creates dormant objects. The world wakes them once the builder has
    // returned.
    auto build = [](World& world, Scene& scene) {
        world.CreateDormantObject("Fresh", scene).AddComponent<Holder>().value = 1;
    };
    w.RequestSceneSwitch("Level", 3, build);
    EXPECT_TRUE(oldRef);  // switches at the end of the frame
    w.Step(0.1f);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(w.activeScene().name(), "Level");
    EXPECT_EQ(w.activeScene().buildIndex(), 3);
    EXPECT_EQ(keeper.GetComponent<Holder>()->value, 42);
    auto* fresh = w.activeScene().FindRoot("Fresh");
    ASSERT_NE(fresh, nullptr);
    // This change must not survive the next switch. Opening the same scene again runs the builder
    // again, so the value is back at 1.
    fresh->GetComponent<Holder>()->value = 99;
    w.RequestSceneSwitch("Level", 3, build);
    w.Step(0.1f);
    EXPECT_EQ(w.activeScene().FindRoot("Fresh")->GetComponent<Holder>()->value, 1);
    // The switch comes at the end of the frame, after its 0.1 s was counted, so the new scene's
    // clock still stands at zero.
    EXPECT_DOUBLE_EQ(w.time().timeSinceLevelLoad, 0.0);
}

TEST(World, EveryObjectOfANewSceneIsFoundFromTheFirstAwake) {
    struct Seeker : ComponentOf<Seeker> {
        bool found = false;
        // Searches during Awake, when later objects would be missing if the world woke each one as
        // it was made.
        void Awake() override { found = world().FindObjectOfType<Holder>() != nullptr; }
    };
    World w;
    w.RequestSceneSwitch("Level", 1, [](World& world, Scene& scene) {
        // The seeker is created before the Holder it looks for, so it succeeds only if the whole
        // scene exists before the first Awake.
        world.CreateDormantObject("First", scene).AddComponent<Seeker>();
        world.CreateDormantObject("Last", scene).AddComponent<Holder>();
    });
    w.Step(0.1f);
    EXPECT_TRUE(w.FindObjectOfType<Seeker>()->found);
}

TEST(World, FailedSceneBuildLeavesTheOpenSceneAsItWas) {
    std::vector<std::string> errors;
    World w;
    w.SetLogSink([&](LogLevel, std::string_view m) { errors.emplace_back(m); });
    GameObject& stay = w.CreateObject("Stay");
    Ref<GameObject> ref(stay);
    // Throws with one object already made, so the half-built scene has to be dropped. The open
    // scene must still hold just its one object, and the exception's text must reach the log.
    w.RequestSceneSwitch("Broken", 1, [](World& world, Scene& scene) {
        world.CreateDormantObject("Half", scene);
        throw std::runtime_error("bad data");
    });
    w.Step(0.1f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(w.activeScene().objects().size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad data"), std::string::npos);
}

TEST(World, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : ComponentOf<Thrower> {
        void Update() override { throw MissingReferenceError("the reference is not set"); }
    };
    std::vector<std::string> errors;
    std::vector<std::string> log;
    World w;
    // Keeps errors only, so messages of other levels cannot upset the count of one.
    w.SetLogSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    // The throwing component is added before the recorder, so the recorder's Update shows that the
    // frame went on past the exception.
    w.CreateObject("T").AddComponent<Thrower>();
    AddRecorder(w.CreateObject("R"), log, "r");
    w.Step(0.1f);
    ASSERT_EQ(errors.size(), 1u);
    // The message is checked in two pieces because the printed name of a type local to a function
    // may have more in front of "Thrower".
    EXPECT_NE(errors[0].find("Update of component '"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Thrower' on 'T' failed"), std::string::npos) << errors[0];
    EXPECT_NE(std::find(log.begin(), log.end(), "r:Update"), log.end());
}

namespace {
struct Sound : WorldService {
    virtual ~Sound() = default;
};
struct QuietSound final : Sound {};
struct Clock final : WorldService {
    int ticks = 0;
};
struct NeverAdded final : WorldService {};
}  // namespace

TEST(World, AServiceIsFoundByTheTypeItWasAddedAsInItsOwnWorldOnly) {
    World first;
    World second;
    // Types first met in a later world (and one asked for before any world has it) still find
    // nothing in the others.
    EXPECT_EQ(first.FindService<NeverAdded>(), nullptr);
    Clock& clock = first.AddService<Clock>();
    // Registers one object under two types, the interface Sound and its own type QuietSound.
    QuietSound& quiet = second.AddServiceAs<Sound, QuietSound>();
    EXPECT_EQ(first.FindService<Clock>(), &clock);
    // Asking for the const type finds the same service.
    EXPECT_EQ(first.FindService<const Clock>(), &clock);
    EXPECT_EQ(first.FindService<Sound>(), nullptr);
    EXPECT_EQ(second.FindService<Sound>(), &quiet);
    EXPECT_EQ(second.FindService<QuietSound>(), &quiet);  // and as what it is
    EXPECT_EQ(second.FindService<Clock>(), nullptr);
    EXPECT_EQ(second.FindService<NeverAdded>(), nullptr);
    // A second service of a type takes the first one's place.
    Clock& later = first.AddService<Clock>();
    EXPECT_EQ(first.FindService<Clock>(), &later);
    // Service returns a reference and so has no way to report absence but to throw, where
    // FindService returns null.
    EXPECT_EQ(&first.Service<Clock>(), &later);
    EXPECT_THROW(second.Service<Clock>(), MissingReferenceError);
}

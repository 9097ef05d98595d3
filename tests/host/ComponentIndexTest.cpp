#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/World.h"

using namespace Vintrel::Host;

namespace {

// A family of types: lookups of the base must find every kind below it.
class Shape : public Component {
public:
    std::string tag;
};
class Box final : public ComponentOf<Box, Shape> {};
class Ball final : public ComponentOf<Ball, Shape> {};
class Plain final : public ComponentOf<Plain> {};
// Not a component: reached through a second base.
class Tagged {
public:
    virtual ~Tagged() = default;
};
class TaggedBox final : public ComponentOf<TaggedBox, Shape>, public Tagged {};

template <class T>
T& Add(GameObject& o, std::string tag) {
    T& c = o.AddComponent<T>();
    c.tag = std::move(tag);
    return c;
}

std::vector<std::string> Tags(const std::vector<Shape*>& shapes) {
    std::vector<std::string> out;
    for (const Shape* s : shapes)
        out.push_back(s->tag);
    return out;
}

}  // namespace

TEST(ComponentIndex, BaseTypeLookupsKeepCreationOrderAcrossLateAddsAndScenes) {
    World w;
    GameObject& a = w.CreateObject("a");
    GameObject& b = w.CreateObject("b");
    Add<Ball>(b, "b-ball");
    a.AddComponent<Plain>();
    // The list of Shape is built here, then kept up as components come and go.
    EXPECT_EQ(w.FindObjectOfType<Shape>()->tag, "b-ball");
    Add<Box>(a, "a-box");  // added later, but to an earlier object: found first
    Add<Ball>(a, "a-ball");
    GameObject& kept = w.CreateObject("kept");
    Add<Box>(kept, "kept-box");
    w.DontDestroyOnLoad(kept);
    GameObject& c = w.CreateObject("c");  // after kept, but the open scene comes first
    Add<Box>(c, "c-box");

    EXPECT_EQ(w.FindObjectOfType<Shape>()->tag, "a-box");
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()),
              (std::vector<std::string>{"a-box", "a-ball", "b-ball", "c-box", "kept-box"}));
    EXPECT_EQ(w.FindObjectsOfType<Box>().size(), 3u);
    EXPECT_EQ(a.GetComponent<Shape>()->tag, "a-box");
    EXPECT_EQ(a.GetComponents<Shape>().size(), 2u);
    EXPECT_EQ(b.GetComponent<Box>(), nullptr);

    // Removal, of a component and of a whole object, takes them out of every list.
    w.Destroy(*a.GetComponent<Box>());
    w.Destroy(b);
    w.Step(1.0f / 60);
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()),
              (std::vector<std::string>{"a-ball", "c-box", "kept-box"}));
    EXPECT_EQ(w.FindObjectOfType<Ball>()->tag, "a-ball");
    EXPECT_EQ(a.GetComponent<Box>(), nullptr);
}

TEST(ComponentIndex, FindsNeitherInactiveUnlessAskedNorTemplatesNorDormantObjects) {
    World w;
    GameObject& off = w.CreateObject("off");
    Add<Box>(off, "off");
    off.SetActive(false);
    GameObject& tmpl = w.CreateDormantObject("template", w.templateScene());
    Add<Box>(tmpl, "template");
    GameObject& dormant = w.CreateDormantObject("dormant", w.activeScene());
    Add<Box>(dormant, "dormant");

    EXPECT_EQ(w.FindObjectOfType<Box>(), nullptr);
    EXPECT_EQ(Tags(std::vector<Shape*>{w.FindObjectOfType<Shape>(true)}),
              std::vector<std::string>{"off"});
    w.Activate(dormant);
    EXPECT_EQ(w.FindObjectsOfType<Box>(true).size(), 2u);
    // A copy of the template is an object of the open scene.
    w.Instantiate(tmpl);
    EXPECT_EQ(w.FindObjectsOfType<Box>().size(), 2u);
}

TEST(ComponentIndex, ATypeFirstAskedForAfterAClassIsKnownGetsThatClasssLaterComponents) {
    World w;
    GameObject& a = w.CreateObject("a");
    GameObject& b = w.CreateObject("b");
    EXPECT_EQ(w.FindObjectOfType<Plain>(), nullptr);  // Ball's first component meets this ask
    Add<Ball>(a, "a-ball");
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()), std::vector<std::string>{"a-ball"});
    // Asked for only after Ball's lists were worked out: a new Ball still goes in it.
    Add<Ball>(b, "b-ball");
    Add<Box>(b, "b-box");
    b.AddComponent<Plain>();
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()),
              (std::vector<std::string>{"a-ball", "b-ball", "b-box"}));
    EXPECT_EQ(w.FindObjectsOfType<Plain>().size(), 1u);
    EXPECT_EQ(w.FindObjectsOfType<Ball>().size(), 2u);
}

TEST(ComponentIndex, AFirstAskFindsEveryMatchWhereverItIsAndWhateverOfItsClassIsGone) {
    World w;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e"})
        objects.push_back(&w.CreateObject(name));
    Add<Box>(*objects[0], "a-box");
    objects[0]->AddComponent<Plain>();
    Add<Box>(*objects[1], "b-box");
    objects[2]->AddComponent<Plain>();
    Add<Ball>(*objects[3], "d-ball");
    Add<Ball>(*objects[4], "e-ball");  // the last component of all
    // The last Box made (the one its class would be asked through) is gone; one Box is left.
    w.Destroy(*objects[1]);
    w.Step(1.0f / 60);
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()),
              (std::vector<std::string>{"a-box", "d-ball", "e-ball"}));
    EXPECT_EQ(w.FindObjectsOfType<Plain>().size(), 2u);
    EXPECT_EQ(w.FindObjectOfType<Tagged>(), nullptr);
    // Every Ball gone: a class with no components left adds nothing to the next first ask.
    w.Destroy(*objects[3]);
    w.Destroy(*objects[4]);
    w.Step(1.0f / 60);
    EXPECT_EQ(w.FindObjectsOfType<Ball>().size(), 0u);
    EXPECT_EQ(w.FindObjectsOfType<Box>().size(), 1u);
}

TEST(ComponentIndex, InterfacesReachedThroughASecondBaseAreFound) {
    World w;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Plain>();
    TaggedBox& t = Add<TaggedBox>(o, "tagged");
    EXPECT_EQ(o.GetComponent<Tagged>(), static_cast<Tagged*>(&t));
    EXPECT_EQ(w.FindObjectOfType<Tagged>(), static_cast<Tagged*>(&t));
    EXPECT_EQ(w.FindObjectsOfType<Tagged>().size(), 1u);
}

TEST(ComponentIndex, StructureVersionMovesWithEveryChangeALookupCacheDependsOn) {
    World w;
    GameObject& o = w.CreateObject("o");
    GameObject& p = w.CreateObject("p");
    auto changes = [&](auto&& change) {
        const auto before = w.structureVersion();
        change();
        return w.structureVersion() != before;
    };
    Plain* plain = nullptr;
    EXPECT_TRUE(changes([&] { plain = &o.AddComponent<Plain>(); }));
    EXPECT_TRUE(changes([&] { plain->SetEnabled(false); }));
    EXPECT_TRUE(changes([&] { o.SetActive(false); }));
    EXPECT_TRUE(changes([&] { o.transform().SetParent(&p.transform()); }));
    EXPECT_TRUE(changes([&] { w.CreateObject("q"); }));
    EXPECT_TRUE(changes([&] {
        w.Destroy(*plain);
        w.Step(1.0f / 60);
    }));
    EXPECT_FALSE(changes([&] { w.Step(1.0f / 60); }));
}

namespace {
// Looks the world's shapes up from its own hooks, where a tree is half destroyed or half on.
class Watcher final : public ComponentOf<Watcher, Shape> {
public:
    std::vector<std::string> seenOnEnable;
    std::vector<std::string>* seenOnDestroy = nullptr;  // outlives the watcher

protected:
    void OnEnable() override { seenOnEnable = Tags(world().FindObjectsOfType<Shape>()); }
    void OnDestroy() override {
        if (seenOnDestroy)
            *seenOnDestroy = Tags(world().FindObjectsOfType<Shape>());
    }
};
}  // namespace

TEST(ComponentIndex, LookupsKeptBetweenCallsFollowChangesMadeWhileHooksRun) {
    World w;
    GameObject& root = w.CreateObject("root");
    GameObject& first = w.CreateObject("first", &root.transform());
    GameObject& second = w.CreateObject("second", &root.transform());
    GameObject& other = w.CreateObject("other");
    Add<Box>(first, "first");
    Watcher& watcher = Add<Watcher>(second, "second");
    Add<Ball>(other, "other");
    std::vector<std::string> seenOnDestroy;
    watcher.seenOnDestroy = &seenOnDestroy;
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()),
              (std::vector<std::string>{"first", "second", "other"}));

    // Switched back on, the whole tree is found from the first hook that runs.
    root.SetActive(false);
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()), std::vector<std::string>{"other"});
    root.SetActive(true);
    EXPECT_EQ(watcher.seenOnEnable, (std::vector<std::string>{"first", "second", "other"}));

    // The components of a tree go one by one: a hook sees those before it gone, not the rest.
    w.Destroy(root);
    w.Step(1.0f / 60);
    EXPECT_EQ(seenOnDestroy, std::vector<std::string>{"other"});
    EXPECT_EQ(Tags(w.FindObjectsOfType<Shape>()), std::vector<std::string>{"other"});
    EXPECT_EQ(w.FindObjectOfType<Box>(), nullptr);
}

namespace {
// Update overridden in a base the component inherits it from, LateUpdate only in the leaf.
class Counting : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;

protected:
    void Update() override { ++updates; }
};
class InheritsUpdate final : public ComponentOf<InheritsUpdate, Counting> {
protected:
    void LateUpdate() override { ++lateUpdates; }
};
class OnlyUpdate final : public ComponentOf<OnlyUpdate, Counting> {};
}  // namespace

TEST(ComponentIndex, UpdatePhasesReachHooksOverriddenAnywhereInTheClassChain) {
    World w;
    GameObject& quiet = w.CreateObject("quiet");
    quiet.AddComponent<Plain>();
    GameObject& o = w.CreateObject("o");
    auto& inherits = o.AddComponent<InheritsUpdate>();
    auto& only = w.CreateObject("p").AddComponent<OnlyUpdate>();
    w.Step(1.0f / 60);
    w.Step(1.0f / 60);
    EXPECT_EQ(inherits.updates, 2);
    EXPECT_EQ(inherits.lateUpdates, 2);
    EXPECT_EQ(only.updates, 2);
    // A component added to an object that had nothing to update is updated from the next frame.
    auto& late = quiet.AddComponent<OnlyUpdate>();
    w.Step(1.0f / 60);
    w.Step(1.0f / 60);
    EXPECT_EQ(late.updates, 2);
    // Switched off and on again: skipped while off.
    o.SetActive(false);
    w.Step(1.0f / 60);
    o.SetActive(true);
    w.Step(1.0f / 60);
    EXPECT_EQ(inherits.updates, 5);
}

namespace {
// What a lookup of T finds, looked for the long way: the live objects of the open scene, then
// those kept across loads, in creation order, and each one's components in order.
template <class T>
std::vector<T*> LookTheLongWay(World& w, bool includeInactive) {
    std::vector<T*> out;
    w.ForEachObject([&](GameObject& o) {
        if (includeInactive || o.activeInHierarchy()) {
            for (T* c : o.GetComponents<T>())
                out.push_back(c);
        }
        return true;
    });
    return out;
}
}  // namespace

TEST(ComponentIndex, KeptLookupsFindWhatALookTheLongWayFindsAsTheWorldChurns) {
    // A lookup is kept until its own type's list, or the scenes' membership, changes: every
    // kind of change that can make a component findable or not, or move it, must reach it,
    // while the other types' lookups stay kept.
    World w;
    std::mt19937 random(23);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::vector<Ref<GameObject>> objects;
    std::vector<GameObject*> dormant;
    auto anyObject = [&]() -> GameObject* {
        std::erase_if(objects, [](const Ref<GameObject>& o) { return !o; });
        return objects.empty() ? nullptr : objects[below(objects.size())].get();
    };
    int found = 0;
    for (int step = 0; step < 3000; ++step) {
        GameObject* o = anyObject();
        switch (below(12)) {
            case 0:
            case 1: {
                Transform* parent = o && below(2) == 0 ? &o->transform() : nullptr;
                GameObject& made = w.CreateObject("o" + std::to_string(step), parent);
                Add<Box>(made, "box" + std::to_string(step));
                objects.emplace_back(&made);
                break;
            }
            case 2: {
                // Filled while dormant, as a loader fills a tree, and woken later.
                GameObject& made =
                    w.CreateDormantObject("d" + std::to_string(step), w.activeScene(), nullptr);
                Add<Ball>(made, "dormant" + std::to_string(step));
                made.AddComponent<Plain>();
                dormant.push_back(&made);
                break;
            }
            case 3:
                if (!dormant.empty()) {
                    objects.emplace_back(dormant.back());
                    w.Activate(*dormant.back());
                    dormant.pop_back();
                }
                break;
            case 4:
                if (o) {
                    if (below(2) == 0)
                        Add<Ball>(*o, "ball" + std::to_string(step));
                    else
                        o->AddComponent<Plain>();
                }
                break;
            case 5:
            case 6:
                if (o)
                    o->SetActive(!o->activeSelf());
                break;
            case 7:
                if (GameObject* to = anyObject();
                    o && to && !to->transform().IsChildOf(o->transform()))
                    o->transform().SetParent(below(3) == 0 ? nullptr : &to->transform());
                break;
            case 8:
                if (o && below(3) == 0)
                    w.Destroy(*o);
                break;
            case 9:
                if (o) {
                    const std::vector<Shape*> shapes = o->GetComponents<Shape>();
                    if (!shapes.empty())
                        w.Destroy(*shapes[below(shapes.size())]);
                }
                break;
            case 10:
                if (o && below(4) == 0)
                    w.DontDestroyOnLoad(*o);
                break;
            case 11:
                if (below(40) == 0) {
                    // The dormant trees belong to the scene that goes at the end of this frame.
                    dormant.clear();
                    w.RequestSceneSwitch("Next", 1, [](World&, Scene&) {});
                    w.Step(1.0f / 60);
                }
                break;
        }
        if (below(3) == 0)
            w.Step(1.0f / 60);
        for (const bool inactive : {false, true}) {
            ASSERT_EQ(w.FindObjectsOfType<Shape>(inactive), LookTheLongWay<Shape>(w, inactive))
                << "step " << step << (inactive ? ", inactive included" : "");
            ASSERT_EQ(w.FindObjectsOfType<Ball>(inactive), LookTheLongWay<Ball>(w, inactive))
                << "step " << step;
            ASSERT_EQ(w.FindObjectsOfType<Plain>(inactive), LookTheLongWay<Plain>(w, inactive))
                << "step " << step;
            found += static_cast<int>(w.FindObjectsOfType<Shape>(inactive).size());
        }
    }
    EXPECT_GT(found, 10000);  // the lists compared were not empty ones
}

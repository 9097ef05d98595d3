/*
 * Checks templates, designer events and assets, the parts of a scene that refer to other files or
 * objects. A template is loaded once and kept asleep, and each use or Instantiate makes a copy
 * whose inner references lead into that copy. Events hold listeners that call a named method on a
 * target's component and pass over targets that are gone. Assets go through loaders chosen by type
 * and, where one is given, by extension; the result is shared by all who ask for the same path.
 */
#include <gtest/gtest.h>

#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "tests/host/scenefile/Fixtures.h"

namespace SceneFileTests {
namespace {

using Templates = SceneFixture;

TEST_F(Templates, InstantiatedTwiceGiveIndependentCopiesWithInnerReferencesRemapped) {
    // Paths inside a template start with the root's own name, here Cone, so the same text works
    // for each copy, whatever the copy is called.
    content.Write("templates/cone.json", R"({"template": {"name": "Cone",
        "components": [{"type": "Demo.Mover", "fields": {
            "pivot": "Cone/Scoop", "counter": "Cone/Scoop", "target": "Cone",
            "onHit": [{"target": "Cone/Scoop", "component": "Demo.Counter", "method": "Add", "argument": 2}]}}],
        "children": [{"name": "Scoop", "components": [{"type": "Demo.Counter", "fields": {"count": 1}}]}]}})");
    TemplateRef cone = files->LoadTemplate("templates/cone.json");
    ASSERT_TRUE(cone);
    EXPECT_EQ(files->LoadTemplate("templates/cone.json").get(), cone.get()) << "loaded once";

    GameObject& a = world->Instantiate(*cone);
    GameObject& b = world->Instantiate(*cone);
    auto* ma = a.GetComponent<Mover>();
    auto* mb = b.GetComponent<Mover>();
    GameObject& scoopA = a.transform().GetChild(0).gameObject();
    GameObject& scoopB = b.transform().GetChild(0).gameObject();
    EXPECT_EQ(ma->pivot.get(), &scoopA.transform());
    EXPECT_EQ(mb->pivot.get(), &scoopB.transform());
    EXPECT_EQ(ma->counter.get(), scoopA.GetComponent<Counter>());
    EXPECT_EQ(ma->target.get(), &a);

    // Designer events of the copies call the copies' targets, not the template's.
    ma->onHit.Raise();
    // The copy started with the template's count of 1 and its listener adds 2, which gives 3. The
    // other copy and the template must still have 1, or the event would have called a shared
    // target.
    EXPECT_EQ(scoopA.GetComponent<Counter>()->count, 3);
    EXPECT_EQ(scoopB.GetComponent<Counter>()->count, 1);
    EXPECT_EQ(cone->transform().GetChild(0).gameObject().GetComponent<Counter>()->count, 1);

    // Changing one copy must reach neither the other copy nor the template, from which later
    // copies are made.
    ma->speed = 99;
    EXPECT_FLOAT_EQ(mb->speed, 5);
    EXPECT_FLOAT_EQ(cone->GetComponent<Mover>()->speed, 5);
}

// The count starts as 1 in inner.json, outer.json overrides it with 2, and the scene overrides it
// once more with 3 for O1. O2 has no override for it and so shows outer.json's 2.
TEST_F(Templates, UsesNestAndOverridesApplyOutermostLast) {
    content.Write("templates/inner.json", R"({"template": {"name": "In",
        "components": [{"type": "Demo.Counter", "fields": {"count": 1}}]}})");
    content.Write("templates/outer.json", R"({"template": {"name": "Out",
        "children": [{"template": "templates/inner.json",
                      "overrides": {"": {"Demo.Counter": {"count": 2}}}}]}})");
    content.Write("scenes/s.json", R"({"objects": [
        {"template": "templates/outer.json", "name": "O1", "overrides": {"In": {"Demo.Counter": {"count": 3}}}},
        {"template": "templates/outer.json", "name": "O2", "active": false},
        {"name": "Watcher", "components": [{"type": "Demo.Mover", "fields": {"target": "O2/In"}}]}]})");
    files->Build(*files->Prepare("scenes/s.json"), world->activeScene());
    EXPECT_EQ(Find("O1/In")->GetComponent<Counter>()->count, 3);
    EXPECT_EQ(Find("O2/In")->GetComponent<Counter>()->count, 2);
    EXPECT_FALSE(Find("O2")->activeSelf());
    // O2 is inactive, yet a reference into it is still resolved.
    EXPECT_EQ(Find("Watcher")->GetComponent<Mover>()->target.get(), Find("O2/In"));
}

TEST_F(Templates, ReferencesFindTheFirstObjectBuiltAtTheirPathPastSameNamedSiblings) {
    // Two siblings share a name, and only the second has the child that is named: a reference
    // to it must look past the first. A template's own values name its root by the template's
    // name, whatever its uses are called.
    content.Write("templates/t.json", R"({"template": {"name": "T",
        "components": [{"type": "Demo.Mover", "fields": {"target": "T/Dup/Deep", "pivot": "T"}}],
        "children": [{"name": "Dup"},
                     {"name": "Dup", "children": [{"name": "Deep",
                         "components": [{"type": "Demo.Counter"}]}]}]}})");
    content.Write("scenes/s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Demo.Counter"}]},
        {"name": "A", "children": [{"name": "B", "components": [{"type": "Demo.Counter"}]}]},
        {"template": "templates/t.json", "name": "R1"},
        {"template": "templates/t.json", "name": "R2",
         "overrides": {"": {"Demo.Mover": {"counter": "R1/Dup/Deep"}}}},
        {"name": "W", "components": [{"type": "Demo.Mover", "fields": {
            "target": "A/B", "counters": ["A/B", "R2/Dup/Deep"], "pivot": "R1"}}]}]})");
    files->Build(*files->Prepare("scenes/s.json"), world->activeScene());
    // The checks rely on the roots standing in the order of the file: A, A, R1, R2, W.
    const std::vector<GameObject*> roots = world->activeScene().rootObjects();
    ASSERT_EQ(roots.size(), 5u);
    GameObject& b = roots[1]->transform().GetChild(0).gameObject();
    // Deep is fetched by position, as first child of the second Dup, because a search by path
    // would lean on the very lookup that is being tested.
    const auto deepOf = [](GameObject& use) -> GameObject& {
        return use.transform().GetChild(1).GetChild(0).gameObject();
    };
    GameObject& r1 = *roots[2];
    GameObject& r2 = *roots[3];

    auto* w = roots[4]->GetComponent<Mover>();
    // The first A has no child B, so A/B means the B under the second A and is not ambiguous.
    EXPECT_EQ(w->target.get(), &b);
    ASSERT_EQ(w->counters.size(), 2u);
    EXPECT_EQ(w->counters[0].get(), b.GetComponent<Counter>());
    EXPECT_EQ(w->counters[1].get(), deepOf(r2).GetComponent<Counter>());
    EXPECT_EQ(w->pivot.get(), &r1.transform());
    // Both uses were built from the text T/Dup/Deep, and each must have resolved it within itself,
    // not in the template or the other use.
    for (GameObject* use : {&r1, &r2}) {
        auto* m = use->GetComponent<Mover>();
        EXPECT_EQ(m->target.get(), &deepOf(*use)) << use->name();
        EXPECT_EQ(m->pivot.get(), &use->transform()) << use->name();
    }
    // An override is written in the scene, so its path follows the scene's names and may lead from
    // R2 into R1. R1 itself was given no such override, so its counter stays empty.
    EXPECT_EQ(r2.GetComponent<Mover>()->counter.get(), deepOf(r1).GetComponent<Counter>());
    EXPECT_EQ(r1.GetComponent<Mover>()->counter.get(), nullptr);
}

// Naming a template in a field only refers to it and builds nothing, so this is no cycle, unlike a
// template that uses itself among its children. The load has to end, and the field must hold the
// very template that was loaded.
TEST_F(Templates, ATemplateFieldMayNameItsOwnFile) {
    content.Write("templates/self.json", R"({"template": {"name": "S",
        "components": [{"type": "Demo.Mover", "fields": {"spawn": "templates/self.json"}}]}})");
    TemplateRef t = files->LoadTemplate("templates/self.json");
    EXPECT_EQ(t->GetComponent<Mover>()->spawn.get(), t.get());
}

using Events = SceneFixture;

TEST_F(Events, ListenersCallTheMethodAndNothingOnceTheTargetIsDestroyed) {
    content.Write("scenes/e.json", R"({"objects": [
        {"name": "Button", "components": [{"type": "Demo.Mover", "fields": {"onHit": [
            {"target": "Target", "component": "Demo.Counter", "method": "Bump"},
            {"target": "Target", "component": "Demo.Counter", "method": "Say", "argument": "hi"},
            {"target": "Other", "component": "Demo.Counter", "method": "Add", "argument": 5}]}}]},
        {"name": "Target", "components": [{"type": "Demo.Counter"}]},
        {"name": "Other", "components": [{"type": "Demo.Counter"}]}]})");
    files->Build(*files->Prepare("scenes/e.json"), world->activeScene());
    // The event belongs to Button's Mover, which is not destroyed here, so the pointer stays good
    // to the end of the test.
    auto* event = &Find("Button")->GetComponent<Mover>()->onHit;
    auto* target = Find("Target")->GetComponent<Counter>();
    auto* other = Find("Other")->GetComponent<Counter>();
    // The scene was built but not activated in this test, so listeners do not depend on their
    // targets being awake.
    event->Raise();
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(target->lastText, "hi");
    EXPECT_EQ(other->count, 5);

    // Destroy is followed by a step before the object is expected to be gone. The `target` pointer
    // must not be used after this; `other` is still good.
    world->Destroy(*Find("Target"));
    world->Step(1.0f / 60);
    ASSERT_EQ(Find("Target"), nullptr);
    event->Raise();  // the destroyed target is skipped; the others still hear it
    // The second call adds 5 to the 5 from the first. The listeners for the lost target stand
    // before this one in the list, so skipping them must not end the round.
    EXPECT_EQ(other->count, 10);
    EXPECT_TRUE(errors.empty());
}

using Assets = SceneFixture;

// Two bare asset types for the loaders below; their fields record what each loader was given.
struct Mesh : Asset {
    std::string madeFrom;
};
struct Sprite : Asset {
    std::string bytes;
};

TEST_F(Assets, LoadsOncePerPathThroughTypeAndExtensionLoaders) {
    int meshLoads = 0;
    // Registered for the type alone, without an extension, as a built-in mesh has a name but no
    // file. The loader counts its calls through a reference to a local, so it must not run after
    // the test body has ended.
    files->assets().AddLoader<Mesh>([&](const AssetSource& s) {
        ++meshLoads;
        if (s.builtinName != "cone")
            throw std::runtime_error("no such built-in mesh");
        auto m = std::make_unique<Mesh>();
        m->madeFrom = s.builtinName;
        return m;
    });
    files->assets().AddLoader<Sprite>(".png", [](const AssetSource& s) {
        auto sp = std::make_unique<Sprite>();
        sp->bytes = ReadFile(s.file);
        return sp;
    });
    content.Write("sprites/hat.png", "PNG");
    content.Write("data/a.json",
                  R"({"type": "Demo.Note", "fields": {"price": 2, "next": "data/b.json"}})");
    content.Write("data/b.json", R"({"type": "Demo.Note", "fields": {"text": "b"}})");
    content.Write("data/loop.json",
                  R"({"type": "Demo.Note", "fields": {"next": "data/loop.json"}})");

    Ref<Mesh> cone = files->assets().Load<Mesh>("builtin:cone");
    EXPECT_EQ(cone->madeFrom, "cone");
    // The second request gets the same object, and the count of 1 shows that the loader was not
    // called again.
    EXPECT_EQ(files->assets().Load<Mesh>("builtin:cone").get(), cone.get());
    EXPECT_EQ(meshLoads, 1);
    EXPECT_EQ(files->assets().Load<Sprite>("sprites/hat.png")->bytes, "PNG");

    Ref<Note> a = files->assets().Load<Note>("data/a.json");
    EXPECT_EQ(a->price, 2);
    EXPECT_EQ(a->next->text, "b");
    // b.json was loaded through a.json's `next` field; asking for it directly must give that same
    // note, not a second one.
    EXPECT_EQ(a->next.get(), files->assets().Load<Note>("data/b.json").get());

    struct Bad {
        std::function<void()> load;
        const char* message;
    };
    // In turn: a name the loader does not know, a data asset asked for as another type, a file
    // that is not there, and a note that refers to itself. The last is refused for assets, while a
    // template's field may name its own file.
    for (const Bad& bad : std::vector<Bad>{
             {[&] { files->assets().Load<Mesh>("builtin:cube"); },
              "builtin:cube: no such built-in mesh"},
             {[&] { files->assets().Load<Sprite>("data/b.json"); },
              "'data/b.json' is a data asset of type \"Demo.Note\"; the field expects a '"},
             {[&] { files->assets().Load<Sprite>("sprites/none.png"); },
              "content/sprites/none.png: no such asset file"},
             {[&] { files->assets().Load<Note>("data/loop.json"); }, "refers to itself"}}) {
        try {
            bad.load();
            ADD_FAILURE() << "accepted: " << bad.message;
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Assets, TheKindCheckAndTheLoaderShareOneReadOfTheFileAndFallBackToTheirOwn) {
    struct Got {
        std::string content;
        bool handedOver = false;
    };
    // One entry for each call of the loader, so the size of the list also tells whether the loader
    // was reached at all.
    std::vector<Got> got;
    files->assets().AddLoader<Sprite>(".png", [&](const AssetSource& s) {
        // `bytes` is null when the content was not read beforehand, so a loader has to be ready to
        // read the file itself. The content is copied here because it is compared after the call.
        got.push_back({s.bytes ? *s.bytes : ReadFile(s.file), s.bytes != nullptr});
        auto sp = std::make_unique<Sprite>();
        sp->bytes = got.back().content;
        return sp;
    });
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8);
    // A kind is described by its name for messages, its extensions and the bytes its files begin
    // with.
    files->assets().AddKind<Sprite>({"a sprite", {".png"}, png});
    files->assets().AddKind<Mesh>({"a mesh", {".obj"}, "RIFF"});
    // The tail shows that the loader gets the whole file and not just the first bytes that the
    // kind check needs.
    const std::string small = png + std::string(40, 's') + "end";
    // Eight bytes over the limit. The limit stops a scene file from loading, but an asset of this
    // size must still load in full.
    const std::string large = png + std::string(kMostContentFileBytes, 'l');  // over the limit
    content.Write("sprites/small.png", small);
    content.Write("sprites/large.png", large);
    // The extension says sprite while the first bytes are those given for a mesh, so the content
    // has to decide.
    content.Write("sprites/wrong.png", "RIFF and the rest of something else");
    // The link is another path to the same file, so it is loaded separately and makes up the
    // second of the three calls counted below.
    std::filesystem::create_symlink(content.root() / "sprites/small.png",
                                    content.root() / "sprites/link.png");

    EXPECT_EQ(files->assets().Load<Sprite>("sprites/small.png")->bytes, small);
    EXPECT_EQ(files->assets().Load<Sprite>("sprites/link.png")->bytes, small);
    EXPECT_EQ(files->assets().Load<Sprite>("sprites/large.png")->bytes, large);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].handedOver);
    EXPECT_TRUE(got[1].handedOver);
    EXPECT_FALSE(got[2].handedOver) << "a file over the limit is left to the loader";
    // The first bytes read for the loader still tell a file of another kind.
    try {
        files->assets().Load<Sprite>("sprites/wrong.png");
        ADD_FAILURE() << "a mesh's bytes were taken for a sprite";
    } catch (const WrongAssetKind& e) {
        EXPECT_NE(std::string(e.what()).find("holds a mesh"), std::string::npos) << e.what();
    }
    // Still three: the wrong file was refused before its loader was called.
    EXPECT_EQ(got.size(), 3u);
}

}  // namespace
}  // namespace SceneFileTests

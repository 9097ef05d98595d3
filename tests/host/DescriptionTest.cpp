/*
 * Registers small test components with a ComponentRegistry and checks what it learns from their
 * static Describe functions. Registration yields a type description whose fields, headings and
 * methods are then used on live instances created through it. Two tests also plug the registry
 * into a World by callbacks, one for rewriting references in copied objects and one for adding
 * detail to hook errors. In both, the registry is captured by reference, so it is declared before
 * the World and outlives it.
 */
#include <gtest/gtest.h>

#include "host/Description.h"
#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

enum class Flavour { Vanilla, Pink };

struct Row {
    std::string label;
    std::int32_t count = 3;
    static void Describe(Description<Row>& d) {
        d.Field("label", &Row::label);
        d.Field("count", &Row::count);
    }
};

class Gadget : public ComponentOf<Gadget> {
public:
    float speed = 5;
    Flavour flavour = Flavour::Pink;
    std::vector<Row> rows;
    Ref<GameObject> target;
    TransformRef pivot;
    Ref<Gadget> peer;
    DesignerEvent onDone;
    int pressed = 0;
    void Press() { ++pressed; }
    void Add(std::int32_t n) { pressed += n; }
    // A heading attaches to the field described after it, so "Settings" lands on speed (index 0)
    // and "Links" on target (index 3). The order of calls here fixes the indexes that the tests
    // use.
    static void Describe(Description<Gadget>& d) {
        d.Heading("Settings");
        d.Field("speed", &Gadget::speed);
        d.Field("flavour", &Gadget::flavour);
        d.Field("rows", &Gadget::rows);
        d.Heading("Links");
        d.Field("target", &Gadget::target);
        d.Field("pivot", &Gadget::pivot);
        d.Field("peer", &Gadget::peer);
        d.Field("onDone", &Gadget::onDone);
        d.Method("Press", &Gadget::Press);
        d.Method("Add", &Gadget::Add);
    }
};

}  // namespace

TEST(Description, ListsFieldsWithKindsHeadingsAndMethods) {
    ComponentRegistry r;
    r.AddEnum<Flavour>("Flavour", {{"Vanilla", Flavour::Vanilla}, {"Pink", Flavour::Pink}});
    r.Add<Gadget>("Vintrel.Test.Gadget");
    const ComponentTypeDesc* d = r.FindComponent("Vintrel.Test.Gadget");
    ASSERT_NE(d, nullptr);
    // Headings and methods do not count as fields, and neither does pressed, which Describe leaves
    // out.
    ASSERT_EQ(d->fields.size(), 7u);
    EXPECT_EQ(d->fields[0].type->kind, FieldKind::Float);
    EXPECT_EQ(d->fields[0].heading, "Settings");
    EXPECT_EQ(d->fields[1].type->kind, FieldKind::Enum);
    EXPECT_EQ(d->fields[2].type->kind, FieldKind::List);
    // Row is not registered by name anywhere; its description is reached through the element type
    // of the rows list.
    EXPECT_EQ(d->fields[2].type->element->kind, FieldKind::Record);
    EXPECT_EQ(d->fields[3].heading, "Links");
    EXPECT_EQ(d->fields[4].type->kind, FieldKind::TransformRef);
    EXPECT_EQ(d->fields[5].type->kind, FieldKind::ComponentRef);
    // Gadget refers to its own type here, so the field must resolve to the name it is being
    // registered under.
    EXPECT_EQ(d->fields[5].type->name, "Vintrel.Test.Gadget");
    EXPECT_EQ(d->fields[6].type->kind, FieldKind::Event);

    // Defaults come from a fresh instance; fields are reached through the description.
    auto c = d->create();
    // The address comes back untyped, so the cast has to match the kind checked above.
    EXPECT_FLOAT_EQ(*static_cast<float*>(d->fields[0].address(c.get())), 5.0f);
    // Pink is the second enumerator, hence 1, and it is also the member's default.
    EXPECT_EQ(d->fields[1].type->getEnum(d->fields[1].address(c.get())), 1);
    d->FindMethod("Press")->invoke(*c, {});
    d->FindMethod("Add")->invoke(*c, std::int32_t{4});
    // Press adds 1 and Add adds 4 to a counter that starts at 0.
    EXPECT_EQ(static_cast<Gadget&>(*c).pressed, 5);
    EXPECT_EQ(r.TypeNameOf(*c), "Vintrel.Test.Gadget");
    EXPECT_THROW(r.Add<Gadget>("Vintrel.Test.Gadget"), std::logic_error);
}

TEST(Description, InstantiateRemapsDescribedReferencesInsideTheCopiedTree) {
    ComponentRegistry r;
    r.AddEnum<Flavour>("Flavour", {{"Vanilla", Flavour::Vanilla}, {"Pink", Flavour::Pink}});
    r.Add<Gadget>("Vintrel.Test.Gadget");
    World w;
    // The World passes each component with the clone map, and the registry uses the described
    // fields to find the references to rewrite.
    w.SetReferenceRemapper([&r](Component& c, const CloneMap& m) { r.RemapReferences(c, m); });
    GameObject& tpl = w.CreateDormantObject("T", w.templateScene());
    GameObject& child = w.CreateDormantObject("C", w.templateScene(), &tpl.transform());
    auto& g = tpl.AddComponent<Gadget>();
    auto& cg = child.AddComponent<Gadget>();
    // The three references cover an object, a transform and a component, all pointing at the
    // template's child. After the copy they must point at the copy's own child, not at the
    // original.
    g.target = &child;
    g.pivot = &child.transform();
    g.peer = &cg;
    GameObject& copy = w.Instantiate(tpl);
    auto* g2 = copy.GetComponent<Gadget>();
    GameObject& child2 = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(g2->target.get(), &child2);
    EXPECT_EQ(g2->pivot.get(), &child2.transform());
    EXPECT_EQ(g2->peer.get(), child2.GetComponent<Gadget>());
}

namespace {

// A base with described fields, and a subclass that lists an interface first, so that the
// base does not start at the subclass's address.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};

// Derives from Component directly, because ComponentOf<Runner, Walker> below places it as the base
// of Runner.
class Walker : public Component {
public:
    float pace = 2;
    Ref<GameObject> home;
    int steps = 0;
    void Step() { ++steps; }
    static void Describe(Description<Walker>& d) {
        d.Heading("Walking");
        d.Field("pace", &Walker::pace);
        d.Field("home", &Walker::home).Required();
        d.Method("Step", &Walker::Step);
    }
};

class Runner : public Tagged, public ComponentOf<Runner, Walker> {
public:
    // Differs from Walker's own default of 2, so reading 3 proves that the instance was built as a
    // Runner.
    Runner() { pace = 3; }
    float sprint = 9;
    void Update() override { home->SetActive(false); }  // fails while `home` is unset
    static void Describe(Description<Runner>& d) {
        // Called first so that Walker's pace and home take indexes 0 and 1, ahead of sprint at 2.
        d.Base<Walker>();
        d.Heading("Running");
        d.Field("sprint", &Runner::sprint);
    }
};

}  // namespace

TEST(Description, ABaseDescribesItsFieldsOnceForEverySubclass) {
    ComponentRegistry r;
    r.Add<Runner>("Vintrel.Test.Runner");
    const ComponentTypeDesc* d = r.FindComponent("Vintrel.Test.Runner");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->fields.size(), 3u);
    EXPECT_EQ(d->fields[0].name, "pace");
    EXPECT_EQ(d->fields[0].heading, "Walking");
    EXPECT_TRUE(d->fields[1].required);
    EXPECT_EQ(d->fields[2].heading, "Running");
    auto c = d->create();
    // This static_cast shifts the pointer from the Component part back to the start of Runner,
    // which a plain reinterpretation of the address would not do.
    auto& runner = static_cast<Runner&>(*c);
    // Reached through the Component base, which sits after Tagged inside Runner.
    EXPECT_FLOAT_EQ(*static_cast<float*>(d->fields[0].address(c.get())), 3.0f);
    EXPECT_FLOAT_EQ(*static_cast<float*>(d->fields[2].address(c.get())), 9.0f);
    // Compares raw addresses, so an offset that ignored the Tagged part in front would fail here.
    EXPECT_EQ(d->fields[1].address(c.get()), &runner.home);
    // Step is described by Walker alone, yet is found through Runner's description.
    d->FindMethod("Step")->invoke(*c, {});
    EXPECT_EQ(runner.steps, 1);
}

TEST(Description, OnlyFieldsThatCanBeEmptyCanBeRequired) {
    struct Bad : ComponentOf<Bad> {
        int count = 0;
        static void Describe(Description<Bad>& d) { d.Field("count", &Bad::count).Required(); }
    };
    ComponentRegistry r;
    try {
        // Describe runs inside this call, so the exception from Required() surfaces here and
        // registration does not complete.
        r.Add<Bad>("Vintrel.Test.Bad");
        FAIL() << "an int field was marked required";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'count' (int) cannot be required"), std::string::npos)
            << e.what();
    }
}

TEST(Description, AHookErrorNamesTheComponentTypeAndItsEmptyField) {
    ComponentRegistry r;
    r.Add<Runner>("Vintrel.Test.Runner");
    World w;
    std::vector<std::string> errors;
    // Keeps errors alone, so that other log levels cannot upset the count, and copies the text
    // because the view need not outlive the call.
    w.SetLogSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    w.SetHookErrorDetails(
        [&r](const Component& c, bool missing) { return r.HookErrorDetails(c, missing); });
    // home stays empty, so the single Step gives one failing Update. The failure is logged and
    // does not escape from Step.
    w.CreateObject("Legs").AddComponent<Runner>();
    w.Step(0.1f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Update of component 'Vintrel.Test.Runner' on 'Legs' failed: the reference is not "
              "set (field 'home' is not set)");
}

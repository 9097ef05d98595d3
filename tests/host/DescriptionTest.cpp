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
    ASSERT_EQ(d->fields.size(), 7u);
    EXPECT_EQ(d->fields[0].type->kind, FieldKind::Float);
    EXPECT_EQ(d->fields[0].heading, "Settings");
    EXPECT_EQ(d->fields[1].type->kind, FieldKind::Enum);
    EXPECT_EQ(d->fields[2].type->kind, FieldKind::List);
    EXPECT_EQ(d->fields[2].type->element->kind, FieldKind::Record);
    EXPECT_EQ(d->fields[3].heading, "Links");
    EXPECT_EQ(d->fields[4].type->kind, FieldKind::TransformRef);
    EXPECT_EQ(d->fields[5].type->kind, FieldKind::ComponentRef);
    EXPECT_EQ(d->fields[5].type->name, "Vintrel.Test.Gadget");
    EXPECT_EQ(d->fields[6].type->kind, FieldKind::Event);

    // Defaults come from a fresh instance; fields are reached through the description.
    auto c = d->create();
    EXPECT_FLOAT_EQ(*static_cast<float*>(d->fields[0].address(c.get())), 5.0f);
    EXPECT_EQ(d->fields[1].type->getEnum(d->fields[1].address(c.get())), 1);
    d->FindMethod("Press")->invoke(*c, {});
    d->FindMethod("Add")->invoke(*c, std::int32_t{4});
    EXPECT_EQ(static_cast<Gadget&>(*c).pressed, 5);
    EXPECT_EQ(r.TypeNameOf(*c), "Vintrel.Test.Gadget");
    EXPECT_THROW(r.Add<Gadget>("Vintrel.Test.Gadget"), std::logic_error);
}

TEST(Description, InstantiateRemapsDescribedReferencesInsideTheCopiedTree) {
    ComponentRegistry r;
    r.AddEnum<Flavour>("Flavour", {{"Vanilla", Flavour::Vanilla}, {"Pink", Flavour::Pink}});
    r.Add<Gadget>("Vintrel.Test.Gadget");
    World w;
    w.SetReferenceRemapper([&r](Component& c, const CloneMap& m) { r.RemapReferences(c, m); });
    GameObject& tpl = w.CreateDormantObject("T", w.templateScene());
    GameObject& child = w.CreateDormantObject("C", w.templateScene(), &tpl.transform());
    auto& g = tpl.AddComponent<Gadget>();
    auto& cg = child.AddComponent<Gadget>();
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

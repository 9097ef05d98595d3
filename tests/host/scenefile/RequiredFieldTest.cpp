/*
 * Tests the reports on fields marked Required() that a scene or template leaves unset. Needy has
 * required fields of several kinds, and Holder and Slot put one inside a record. Most tests build
 * scene text, pass it to CheckScene and compare the joined messages, which name the file, object,
 * component and field. The last two tests cover templates, where one mistake must give one message
 * however often the template is used.
 */
#include <gtest/gtest.h>

#include "tests/host/scenefile/Fixtures.h"

namespace SceneFileTests {
namespace {

struct Slot {
    Ref<GameObject> item;
    std::int32_t size = 1;
    static void Describe(Description<Slot>& d) {
        // The mark sits on the record's own field, so it applies wherever a Slot is held: as
        // 'slot.item' in Holder and as 'slots[1].item' in a list.
        d.Field("item", &Slot::item).Required();
        d.Field("size", &Slot::size);
    }
};

// What the code of this component dereferences without a check.
class Needy : public ComponentOf<Needy> {
public:
    Ref<Counter> counter;
    std::vector<Ref<GameObject>> stops;
    std::string name = "needy";
    TemplateRef spawn;
    std::vector<Slot> slots;
    static void Describe(Description<Needy>& d) {
        d.Field("counter", &Needy::counter).Required();
        // For a list the mark covers two things: the list must not be empty, and none of its
        // entries may be null.
        d.Field("stops", &Needy::stops).Required();
        d.Field("name", &Needy::name).Required();
        // Not required; it lets a scene name a template that code would instantiate.
        d.Field("spawn", &Needy::spawn);
        d.Field("slots", &Needy::slots);
    }
};

// A record held directly, not in a list, and not required itself.
class Holder : public ComponentOf<Holder> {
public:
    Slot slot;
    static void Describe(Description<Holder>& d) { d.Field("slot", &Holder::slot); }
};

struct Required : SceneFixture {
    Required() {
        registry.Add<Needy>("Demo.Needy");
        registry.Add<Holder>("Demo.Holder");
    }

    // The messages of checking one scene, all in one text.
    std::string CheckScene(const std::string& scene) {
        // Each call overwrites the same file, so a test can check many scenes in turn, and the
        // last one stays in place for later calls on files.
        content.Write("scenes/s.json", scene);
        std::string all;
        for (const std::string& m : files->Check("scenes/s.json"))
            all += m + "\n";
        // A good scene gives an empty text. Comparing the whole text with one message therefore
        // also proves that nothing else was reported.
        return all;
    }
};

// A Needy with everything set, on an object that also has the counter it names.
constexpr const char* kGoodFields =
    R"("counter": {"object": "N", "component": "Demo.Counter"}, "stops": ["N"], "name": "n")";

// Puts the given text unchanged between the braces of "fields", so it must be a list of JSON
// members without a trailing comma. Object N carries the Demo.Counter that the good fields refer
// to.
std::string NeedyScene(const std::string& fields) {
    return R"({"objects": [{"name": "N", "components": [{"type": "Demo.Counter"},
        {"type": "Demo.Needy", "fields": {)" +
           fields + "}}]}]}";
}

struct UnsetCase {
    const char* what;
    std::string fields;
    const char* expected;  // "" when the scene is good
};

TEST_F(Required, ARecordThatIsNotRequiredStillHasItsRequiredFieldsLookedInto) {
    // Left open inside the component, so that each check can add fields or none and then close the
    // component, its list, the object, the object list and the document with }]}]}.
    const std::string holder =
        R"({"objects": [{"name": "H", "components": [{"type": "Demo.Holder")";
    EXPECT_EQ(CheckScene(holder + "}]}]}"),
              "content/scenes/s.json: object 'H', component 'Demo.Holder', field 'slot.item': a "
              "required reference is not set\n")
        << "the code default leaves it unset";
    // Setting another field of the record does not help: size is given, but item keeps its unset
    // default.
    EXPECT_EQ(CheckScene(holder + R"(, "fields": {"slot": {"size": 2}}}]}]})"),
              "content/scenes/s.json: object 'H', component 'Demo.Holder', field 'slot.item': a "
              "required reference is not set\n");
    EXPECT_EQ(CheckScene(holder + R"(, "fields": {"slot": {"item": "H"}}}]}]})"), "");
}

TEST_F(Required, EachUnsetRequiredFieldIsNamedWithFileObjectComponentAndField) {
    // Ends with the opening quote of the field name, so an expected text starts with the name and
    // its closing quote, as in counter': a required reference is not set.
    const std::string at = "content/scenes/s.json: object 'N', component 'Demo.Needy', field '";
    // Two cases add members to the good fields. The null case repeats "counter", and the later
    // null takes the place of the good reference.
    const UnsetCase cases[] = {
        {"all set", kGoodFields, ""},
        {"reference left out", R"("stops": ["N"], "name": "n")",
         "counter': a required reference is not set"},
        {"reference set to null", std::string(kGoodFields) + R"(, "counter": null)",
         "counter': a required reference is not set"},
        {"empty list",
         R"("counter": {"object": "N", "component": "Demo.Counter"}, "stops": [], "name": "n")",
         "stops': a required list is empty"},
        {"null entry of a required list",
         R"("counter": {"object": "N", "component": "Demo.Counter"}, "stops": ["N", null], "name": "n")",
         "stops[1]': a required reference is not set"},
        {"empty text",
         R"("counter": {"object": "N", "component": "Demo.Counter"}, "stops": ["N"], "name": "")",
         "name': a required text is empty"},
        {"required field inside a record in a list",
         std::string(kGoodFields) + R"(, "slots": [{"item": "N"}, {"size": 2}])",
         "slots[1].item': a required reference is not set"},
    };
    for (const UnsetCase& c : cases) {
        const std::string all = CheckScene(NeedyScene(c.fields));
        // An empty expected text asks for no messages at all. The other cases only look for their
        // message, so further messages would not fail them.
        if (*c.expected == 0)
            EXPECT_EQ(all, "") << c.what;
        else
            EXPECT_NE(all.find(at + c.expected), std::string::npos) << c.what << "\n" << all;
    }
    // A text left out keeps its code default ("needy"), which is not empty; a list left out
    // keeps its empty default.
    const std::string noStops =
        CheckScene(NeedyScene(R"("counter": {"object": "N", "component": "Demo.Counter"})"));
    EXPECT_NE(noStops.find(at + "stops': a required list is empty"), std::string::npos) << noStops;
    EXPECT_EQ(noStops.find("name'"), std::string::npos) << noStops;
}

// The template sets stops and keeps the default name, which leaves counter as its one unset
// required field. In the overrides the empty key "" stands for the template's root object,
// followed by the component type and the field.
TEST_F(Required, ATemplateLeavingAFieldUnsetIsReportedOnceAtTheTemplateUnlessAUseSetsIt) {
    content.Write("templates/needy.json", R"({"template": {"name": "T", "components": [
        {"type": "Demo.Counter"}, {"type": "Demo.Needy", "fields": {"stops": ["T"]}}]}})");
    // The template alone is fine: its uses may set what it leaves out.
    EXPECT_TRUE(files->Check("templates/needy.json").empty());

    const std::vector<std::string> twoUses = [&] {
        content.Write("scenes/s.json", R"({"objects": [{"template": "templates/needy.json"},
            {"template": "templates/needy.json", "name": "T2"}]})");
        return files->Check("scenes/s.json");
    }();
    // Two uses leave the same field unset, but one message is expected, and it names the template
    // and not the scene. The assertion also guards the access to twoUses[0].
    ASSERT_EQ(twoUses.size(), 1u);
    EXPECT_EQ(twoUses[0],
              "content/templates/needy.json: object 'T', component 'Demo.Needy', field "
              "'counter': a required reference is not set");

    // An override on the use sets it.
    EXPECT_EQ(CheckScene(R"({"objects": [{"template": "templates/needy.json", "overrides": {
        "": {"Demo.Needy": {"counter": {"object": "T", "component": "Demo.Counter"}}}}}]})"),
              "");

    // A template the code instantiates as it is cannot be mended by a use.
    const std::string spawned =
        CheckScene(NeedyScene(std::string(kGoodFields) + R"(, "spawn": "templates/needy.json")"));
    // N itself has all its required fields, so the message can come only through its spawn field.
    EXPECT_NE(spawned.find("content/templates/needy.json: object 'T', component 'Demo.Needy', "
                           "field 'counter': a required reference is not set"),
              std::string::npos)
        << spawned;
}

TEST_F(Required, ABrokenTemplateIsReportedOnceAndNotAgainAtItsUses) {
    content.Write("templates/typo.json", R"({"template": {"name": "T", "components": [
        {"type": "Demo.Muver"}], "children": [{"name": "Kid"}]}})");
    // Refers to the broken template in four ways: two uses, a target inside it ("T/Kid") and a
    // spawn field. None of them may add a message of its own, such as one saying that the target
    // is not found.
    const std::string all = CheckScene(R"({"objects": [
        {"template": "templates/typo.json"},
        {"template": "templates/typo.json", "name": "T2"},
        {"name": "M", "components": [{"type": "Demo.Mover", "fields": {
            "target": "T/Kid", "spawn": "templates/typo.json"}}]}]})");
    EXPECT_EQ(all,
              "content/templates/typo.json: object 'T': unknown component type 'Demo.Muver'\n");
    // Reads the scene that CheckScene left in place. Where Check returns its messages, Prepare
    // must throw for the same mistake.
    EXPECT_THROW(files->Prepare("scenes/s.json"), SceneFileError);
}

}  // namespace
}  // namespace SceneFileTests

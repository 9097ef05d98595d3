/*
 * Checks that scene files become the right objects and that broken ones are refused with messages
 * naming the place of the mistake. Good scenes pass through Prepare, which reads and checks them,
 * and then Build, which puts their objects into a scene asleep; waking them is a separate step.
 * Broken scenes go to Check, which returns the messages, or to Prepare, which throws them in a
 * SceneFileError. Each test first writes its JSON into the fixture's `content`, where those calls
 * read it, and afterwards looks objects up by path with Find.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/SameBits.h"
#include "host/platform/Files.h"
#include "tests/host/scenefile/Fixtures.h"

namespace SceneFileTests {
namespace {

// Copies the example files of docs/scene-format.md (```json <path> blocks) into `content`.
void WriteDocumentedExample(const ContentDir& content) {
    // The examples come from the document itself, so an edit there that no longer loads fails the
    // test below. The function returns void because the ASSERT macros can be used only in such
    // functions.
    const std::string doc = ReadFile(std::string(VINTREL_SOURCE_DIR) + "/docs/scene-format.md");
    const std::string open = "```json ";
    int found = 0;
    for (std::size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
        // The path is all that stands between the opening mark and the end of its line, so a
        // trailing space there would become part of the file name.
        const std::size_t nameEnd = doc.find('\n', at);
        const std::size_t close = doc.find("```", nameEnd);
        ASSERT_NE(close, std::string::npos);
        // The body starts after the newline at nameEnd and is close - nameEnd - 1 characters long,
        // so it ends right before the closing fence and keeps its last newline.
        content.Write(doc.substr(at + open.size(), nameEnd - at - open.size()),
                      doc.substr(nameEnd + 1, close - nameEnd - 1));
        ++found;
        // Going on from behind the closing fence is what moves the loop forward; a search from the
        // old position would find the same opening again.
        at = close + 3;
    }
    // The count is exact, so a block added to or taken from the document needs a change here too.
    ASSERT_EQ(found, 3);
}

using SceneLoad = SceneFixture;

TEST_F(SceneLoad, BuildsTheDocumentedExampleAsleepThenWakes) {
    WriteDocumentedExample(content);
    // Prepare leaves the world's scene alone; the objects appear with Build, which takes the
    // prepared scene and the scene to fill.
    auto prepared = files->Prepare("scenes/example.json");
    EXPECT_EQ(prepared->name(), "Example");
    Scene& scene = world->activeScene();
    files->Build(*prepared, scene);

    GameObject* runner = Find("Runner");
    ASSERT_NE(runner, nullptr);
    auto* mover = runner->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->awakeCount, 0) << "built objects stay asleep until activated";
    // Activating the roots is enough to wake the whole scene, and the count of exactly 1
    // afterwards shows that no component is woken twice.
    for (GameObject* root : scene.rootObjects())
        world->Activate(*root);
    EXPECT_EQ(mover->awakeCount, 1);

    EXPECT_FLOAT_EQ(mover->speed, 8);
    EXPECT_EQ(mover->flavour, Flavour::Mint);
    // Colours are compared exactly, so the reader has to turn a channel of 128 into the same float
    // as 128 / 255.0f.
    EXPECT_EQ(mover->tint, (Color{1, 0, 0, 128 / 255.0f}));
    ASSERT_EQ(mover->rows.size(), 2u);
    EXPECT_EQ(mover->rows[0].label, "first");
    EXPECT_EQ(mover->rows[0].count, 3) << "a record field not named keeps its default";
    EXPECT_EQ(mover->rows[1].count, 9);
    EXPECT_NEAR(runner->transform().localPosition().z, -4, 1e-6);
    EXPECT_NEAR(runner->transform().localEulerAngles().y, 90, 1e-3);

    GameObject* track = Find("Track");
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->activeSelf());
    EXPECT_FALSE(track->GetComponent<Counter>()->enabled());
    // One way of writing a reference serves several field types: `target` holds the object itself,
    // `counters` hold components on the objects, and `pivot` further down holds a transform.
    EXPECT_EQ(mover->target.get(), track);
    ASSERT_EQ(mover->counters.size(), 2u);
    EXPECT_EQ(mover->counters[0].get(), track->GetComponent<Counter>());

    // The template use: renamed, posed, overridden; its inner references point inside it.
    GameObject* cone = Find("Cone 1");
    ASSERT_NE(cone, nullptr);
    GameObject* scoop = Find("Cone 1/Scoop");
    ASSERT_NE(scoop, nullptr);
    EXPECT_EQ(mover->counters[1].get(), scoop->GetComponent<Counter>());
    EXPECT_FLOAT_EQ(cone->GetComponent<Mover>()->speed, 4);
    EXPECT_EQ(scoop->GetComponent<Counter>()->count, 5);
    // The reference must lead to the Scoop of this use. Were it left as the template had it, it
    // would point into the template scene instead.
    EXPECT_EQ(cone->GetComponent<Mover>()->pivot.get(), &scoop->transform());
    EXPECT_EQ(cone->GetComponent<Mover>()->counter.get(), scoop->GetComponent<Counter>());
    EXPECT_NEAR(cone->transform().localPosition().z, 2, 1e-6);

    // The template field refers to the template tree, kept asleep in the template scene.
    ASSERT_TRUE(mover->spawn);
    // Activating the active scene's roots above must not wake the template, which serves only as a
    // source for copies.
    EXPECT_EQ(mover->spawn->scene(), &world->templateScene());
    EXPECT_FALSE(mover->spawn->isLive());
    EXPECT_FLOAT_EQ(mover->spawn->GetComponent<Mover>()->speed, 2.5f);

    ASSERT_TRUE(mover->note);
    EXPECT_EQ(mover->note->price, 7);
    EXPECT_EQ(mover->note->assetPath(), "data/vanilla.json");

    // The listener is expected to reach Track's Counter even though Track is inactive and the
    // Counter is disabled.
    mover->onHit.Raise();
    EXPECT_EQ(track->GetComponent<Counter>()->count, 11);
}

// The first Mover names one field and the second has no "fields" at all; both must end up with the
// defaults for the rest.
TEST_F(SceneLoad, FieldsNotNamedKeepTheirCodeDefaults) {
    content.Write("scenes/plain.json", R"({"objects": [{"name": "A",
        "components": [{"type": "Demo.Mover", "fields": {"speed": 1}}, {"type": "Demo.Mover"}]}]})");
    // The prepared scene is a temporary that lives until the end of this statement, long enough
    // for Build. The objects looked at below must therefore not depend on it.
    files->Build(*files->Prepare("scenes/plain.json"), world->activeScene());
    auto movers = Find("A")->GetComponents<Mover>();
    ASSERT_EQ(movers.size(), 2u);
    // Comparing with a fresh Mover instead of written-out numbers keeps the test right when a
    // default changes in the code.
    const Mover fresh;
    for (Mover* m : movers) {
        EXPECT_EQ(m->lives, fresh.lives);
        EXPECT_EQ(m->label, fresh.label);
        EXPECT_EQ(m->offset.y, fresh.offset.y);
        EXPECT_EQ(m->flavour, fresh.flavour);
        EXPECT_FALSE(m->target);
    }
    EXPECT_FLOAT_EQ(movers[0]->speed, 1);
    // The second Mover keeps the default speed, so values given to one component do not reach
    // another of the same type on the same object.
    EXPECT_FLOAT_EQ(movers[1]->speed, fresh.speed);
    EXPECT_EQ(world->activeScene().path(), "scenes/plain.json");
}

// The case holds bare pointers, so the texts must live as long as the tests run: they are literals
// or strings at namespace scope. `what` also becomes the test's name.
struct BrokenCase {
    const char* what;
    const char* file;      // the scene (scenes/broken.json)
    const char* expected;  // a message that must be among the errors
};

// A and B use each other as children, so building either would never end. The cycle case expects
// the whole chain in its message, from a.json through b.json and back.
const char* kTemplateA =
    R"({"template": {"name": "A", "children": [{"template": "templates/b.json"}]}})";
const char* kTemplateB =
    R"({"template": {"name": "B", "children": [{"template": "templates/a.json"}]}})";

// Nesting far deeper than any reader may walk: a chain of children, and a value.
std::string DeepChildren(int depth) {
    // Each level adds 27 characters and opens two brackets, an object and its list of children;
    // the head adds 13 characters and two more brackets.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "A", "children": [)";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s + "]}";
}
// The refusal comes at the 257th open bracket. The head and 127 levels open 2 + 2 * 127 = 256 and
// take 13 + 127 * 27 = 3442 characters, so the next one stands in column 3443, as the table
// expects.
const std::string kDeepChildren = DeepChildren(7000);
// Six brackets are open before the value of "rows", which starts after 84 characters. Another 250
// reach the limit of 256, so the 251st '[' of the value is refused, in column 84 + 251 = 335.
const std::string kDeepValue =
    R"({"objects": [{"name": "A", "components": [{"type": "Demo.Mover", "fields": {"rows": )" +
    std::string(100000, '[') + std::string(100000, ']') + "}}]}]}";

class BrokenFiles : public SceneFixture, public ::testing::WithParamInterface<BrokenCase> {};

// All the helper files are written for every case, so a row in the table needs to give only its
// scene. The expected text is looked for anywhere in the joined messages, which lets a row quote
// just the part that matters.
TEST_P(BrokenFiles, GiveTheNamedMessageAndLoadNothing) {
    content.Write("templates/a.json", kTemplateA);
    content.Write("templates/b.json", kTemplateB);
    content.Write("templates/good.json",
                  R"({"template": {"name": "G", "components": [{"type": "Demo.Counter"}]}})");
    content.Write("data/bad.json", R"({"type": "Demo.Note", "fields": {"price": "x"}})");
    content.Write("scenes/broken.json", GetParam().file);
    try {
        files->Prepare("scenes/broken.json");
        // Reached only if Prepare returns. FAIL leaves the test at once, so the checks after the
        // catch run only when a SceneFileError was thrown.
        FAIL() << "a broken file was accepted";
    } catch (const SceneFileError& e) {
        std::string all;
        for (const auto& m : e.messages())
            all += m + "\n";
        EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
    }
    EXPECT_TRUE(world->activeScene().objects().empty());
    EXPECT_TRUE(world->templateScene().objects().empty());
    // Some cases use good.json beside something broken. The template is sound by itself, but
    // templates are kept only when the whole scene passes, so a failed load leaves no trace for
    // the next one.
    EXPECT_EQ(files->CommittedTemplate("templates/good.json"), nullptr)
        << "a template checked for a failed scene is not kept";
}

// Scenes below all start from a Runner with a Mover and a Track with a Counter.
#define SCENE(moverFields, extra)                                                                     \
    R"({"objects": [{"name": "Runner", "components": [{"type": "Demo.Mover", "fields": )" moverFields \
    R"(}]}, {"name": "Track", "components": [{"type": "Demo.Counter"}]})" extra "]}"

// SCENE joins its arguments to the text around them as neighbouring literals, so both must be
// string literals, and `extra` has to begin with a comma when it adds objects. Columns in the
// expected texts count from the start of the joined line: 80 characters stand before the fields of
// the Runner, and `{"speed": ` takes ten more, so 1e400 starts in column 91. Changing the macro's
// text moves that number.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFiles,
    ::testing::Values(
        BrokenCase{"unknown type",
                   R"({"objects": [{"name": "A", "components": [{"type": "Demo.Nope"}]}]})",
                   "content/scenes/broken.json: object 'A': unknown component type 'Demo.Nope'"},
        BrokenCase{"unknown field", SCENE(R"({"sped": 2})", ""),
                   "object 'Runner', component 'Demo.Mover', field 'sped': no such field"},
        BrokenCase{"wrong kind", SCENE(R"({"speed": "fast"})", ""),
                   "content/scenes/broken.json: object 'Runner', component 'Demo.Mover', field "
                   "'speed': expected a number, got \"fast\""},
        BrokenCase{"int out of range", SCENE(R"({"lives": 3000000000})", ""),
                   "field 'lives': integer out of range"},
        BrokenCase{"unknown enum name", SCENE(R"({"flavour": "Lemon"})", ""),
                   "field 'flavour': 'Lemon' is not a value of 'Demo.Flavour'"},
        BrokenCase{"nested record field", SCENE(R"({"rows": [{"count": 1.5}]})", ""),
                   "field 'rows[0].count': expected an integer, got 1.5"},
        BrokenCase{"dangling object", SCENE(R"({"target": "Nowhere"})", ""),
                   "field 'target': no object 'Nowhere' in this file"},
        BrokenCase{"missing component",
                   SCENE(R"({"counter": {"object": "Runner", "component": "Demo.Counter"}})", ""),
                   "field 'counter': object 'Runner' has no component 'Demo.Counter'"},
        BrokenCase{"wrong component type",
                   SCENE(R"({"counter": {"object": "Other", "component": "Demo.Other"}})",
                         R"(, {"name": "Other", "components": [{"type": "Demo.Other"}]})"),
                   "field 'counter': component 'Demo.Other' on 'Other' is not a 'Demo.Counter'"},
        BrokenCase{"dangling template", SCENE(R"({"spawn": "templates/none.json"})", ""),
                   "field 'spawn': template 'templates/none.json' did not load"},
        BrokenCase{"dangling asset", SCENE(R"({"note": "data/none.json"})", ""),
                   "field 'note': asset 'data/none.json' did not load"},
        BrokenCase{"broken asset", SCENE(R"({"note": "data/bad.json"})", ""),
                   "content/data/bad.json: asset 'Demo.Note', field 'price': expected an integer"},
        BrokenCase{
            "listener argument of the wrong kind",
            SCENE(
                R"({"onHit": [{"target": "Track", "component": "Demo.Counter", "method": "Add", "argument": "x"}]})",
                ""),
            "field 'onHit[0]': method 'Add' takes an int argument, got \"x\""},
        BrokenCase{
            "listener with an unknown method",
            SCENE(
                R"({"onHit": [{"target": "Track", "component": "Demo.Counter", "method": "Nope"}]})",
                ""),
            "component 'Demo.Counter' has no method 'Nope'"},
        BrokenCase{"malformed JSON", R"({"objects": [{"name": "A",}]})",
                   "content/scenes/broken.json: malformed JSON at line 1, column"},
        BrokenCase{"number out of range", SCENE(R"({"speed": 1e400})", ""),
                   "content/scenes/broken.json: malformed JSON at line 1, column 91: number "
                   "overflow parsing '1e400'"},
        BrokenCase{"deep children", kDeepChildren.c_str(),
                   "content/scenes/broken.json: malformed JSON at line 1, column 3443: nested "
                   "more than 256 lists and objects deep"},
        BrokenCase{"deep value", kDeepValue.c_str(),
                   "content/scenes/broken.json: malformed JSON at line 1, column 335: nested more "
                   "than 256 lists and objects deep"},
        BrokenCase{
            "template cycle",
            R"({"objects": [{"template": "templates/good.json"}, {"template": "templates/a.json"}]})",
            "template cycle: templates/a.json -> templates/b.json -> templates/a.json"},
        BrokenCase{
            "override of a missing child",
            R"({"objects": [{"template": "templates/good.json", "overrides": {"Lid": {}}}]})",
            "object 'G/Lid': template 'templates/good.json' has no object 'Lid'"},
        BrokenCase{"ambiguous path",
                   SCENE(R"({"target": "Twin"})", R"(, {"name": "Twin"}, {"name": "Twin"})"),
                   "'Twin' names more than one object"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite, so two cases whose `what` differs only in punctuation would clash. "int out of
        // range" becomes "int_out_of_range".
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// The four messages are the text given for `speed`, the boolean given for the integer `lives`, the
// unknown field `nope` and the unknown type Q. A mistake in one field or object must not hide
// those after it.
TEST_F(SceneLoad, CollectsEveryMistakeOfAFile) {
    content.Write("scenes/many.json", SCENE(R"({"speed": "fast", "lives": true, "nope": 1})",
                                            R"(, {"name": "X", "components": [{"type": "Q"}]})"));
    const std::vector<std::string> messages = files->Check("scenes/many.json");
    EXPECT_EQ(messages.size(), 4u);
}

// A reference's path may run into a template use. Each case is a scene of these objects and
// every message it gives.
struct PathCase {
    const char* what;
    const char* objects;
    std::vector<std::string> messages;
};

TEST_F(SceneLoad, PathsIntoTemplateUsesAreFoundAndToldApartAsTheFileGivesThem) {
    // The inner use of in.json gives no name and so keeps its template's root name, In. That is
    // why a scene which names its use X reaches the innermost object as X/In/Deep.
    content.Write("templates/t.json", R"({"template": {"name": "T", "children": [
        {"name": "C", "components": [{"type": "Demo.Counter"}]},
        {"template": "templates/in.json"}]}})");
    content.Write("templates/in.json", R"({"template": {"name": "In",
        "children": [{"name": "Deep", "components": [{"type": "Demo.Counter"}]}]}})");
    content.Write("templates/bad.json",
                  R"({"template": {"name": "B", "components": [{"type": "Demo.Nope"}]}})");
    // The fault lies in the template, so the message names the template's file and object and says
    // nothing of the scene that uses it.
    const std::string bad =
        "content/templates/bad.json: object 'B': unknown component type "
        "'Demo.Nope'";
    // W's `target` is the field whose path goes wrong in these cases, so the two helpers differ
    // only in the path and the complaint.
    const auto twice = [](const std::string& path) {
        return "content/scenes/s.json: object 'W', component 'Demo.Mover', field 'target': '" +
               path + "' names more than one object; give the siblings distinct names";
    };
    const auto none = [](const std::string& path) {
        return "content/scenes/s.json: object 'W', component 'Demo.Mover', field 'target': no "
               "object '" +
               path + "' in this file";
    };
    // A path is ambiguous only if the whole of it fits twice: X/Own passes with two objects named
    // X, because just one has that child. A renamed use is no longer found under its template's
    // root name, hence T/C fails. For a use whose template is broken the order counts: after
    // another X it makes the path X ambiguous, while standing first it adds no message beyond the
    // template's own.
    const std::vector<PathCase> cases = {
        {"into a use and the use inside it",
         R"({"template": "templates/t.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/In/Deep",
             "counter": "X/C", "counters": ["X/In/Deep", "X/C"]}}]})",
         {}},
        {"past the use's objects",
         R"({"template": "templates/t.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/In/Nope"}}]})",
         {none("X/In/Nope")}},
        {"by the template's own root name",
         R"({"template": "templates/t.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "T/C"}}]})",
         {none("T/C")}},
        {"a use and an object of one name",
         R"({"template": "templates/t.json", "name": "X"},
            {"name": "X", "children": [{"name": "C"}]},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/C"}}]})",
         {twice("X/C")}},
        {"two uses of one name",
         R"({"template": "templates/t.json", "name": "X"},
            {"template": "templates/t.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/In/Deep"}}]})",
         {twice("X/In/Deep")}},
        {"one path only in the second of two",
         R"({"template": "templates/t.json", "name": "X"},
            {"name": "X", "children": [{"name": "Own"}]},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/Own"}}]})",
         {}},
        {"a broken use, then an object of its name",
         R"({"template": "templates/bad.json", "name": "X"},
            {"name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X"}}]})",
         {bad}},
        {"an object, then a broken use of its name",
         R"({"name": "X"},
            {"template": "templates/bad.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X"}}]})",
         {bad, twice("X")}},
        {"a use, then a broken use of its name",
         R"({"template": "templates/t.json", "name": "X"},
            {"template": "templates/bad.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X"}}]})",
         {bad, twice("X")}},
        {"a broken use, then a use of its name",
         R"({"template": "templates/bad.json", "name": "X"},
            {"template": "templates/t.json", "name": "X"},
            {"name": "W", "components": [{"type": "Demo.Mover", "fields": {"target": "X/C"}}]})",
         {bad}},
    };
    for (const PathCase& c : cases) {
        // The trace adds the case's title to a failure, which would otherwise show only the same
        // line for all cases.
        SCOPED_TRACE(c.what);
        // The same file is written anew for each case, so Check has to read it again each time and
        // not remember an earlier result.
        content.Write("scenes/s.json", std::string(R"({"objects": [)") + c.objects + "]}");
        EXPECT_EQ(files->Check("scenes/s.json"), c.messages);
    }
}

// The angles are picked for what rounding or shortcuts could lose: negative zeros, which compare
// equal to +0 yet have other bits, and values so small that a test for "nearly zero" would drop
// them.
TEST_F(SceneLoad, EveryObjectTakesTheRotationItsAnglesGiveBitForBit) {
    const std::vector<Vector3> angles = {{0, 0, 0},     {-0.0f, 0, 0},  {0, -0.0f, -0.0f},
                                         {1e-6f, 0, 0}, {0, 0, 1e-30f}, {0, 90, 0},
                                         {30, -45, 180}};
    std::string objects = R"({"name": "Unset"})";
    for (std::size_t i = 0; i < angles.size(); ++i) {
        char rotation[160];
        // Nine significant digits are enough to bring any float back exactly. 1e-6f is written as
        // 9.99999997e-07 and reads back as the same float, and -0.0f is written as -0, which keeps
        // its sign.
        std::snprintf(rotation, sizeof rotation, "[%.9g, %.9g, %.9g]", angles[i].x, angles[i].y,
                      angles[i].z);
        objects += R"(, {"name": "R)" + std::to_string(i) + R"(", "rotation": )" + rotation + "}";
    }
    content.Write("scenes/s.json", R"({"objects": [)" + objects + "]}");
    files->Build(*files->Prepare("scenes/s.json"), world->activeScene());
    // An object without a "rotation" must have the same bits as one with angles of +0, so leaving
    // the key out and writing zeros mean the same.
    EXPECT_TRUE(SameBits(Find("Unset")->transform().localRotation(), Quaternion{}));
    EXPECT_TRUE(SameBits(Quaternion::Euler(Vector3{}), Quaternion{}))
        << "angles of +0 are the unrotated pose";
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const Quaternion built = Find("R" + std::to_string(i))->transform().localRotation();
        // The expected value is worked out from the floats in memory, so a difference means that
        // the bits were lost on the way through the file or in building.
        const Quaternion expected = Quaternion::Euler(angles[i]);
        EXPECT_TRUE(SameBits(built, expected))
            << i << ": " << built.x << " " << built.y << " " << built.z << " " << built.w;
    }
}

}  // namespace
}  // namespace SceneFileTests

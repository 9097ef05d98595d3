/*
 * Runs the built vintrel program's levels command through a shell and checks its exit status and
 * the text it prints. Most tests write a small content tree with chosen faults into a temporary
 * directory, point the command at it with --content, and search the combined output for exact
 * message fragments. Other searches require that files or objects without a fault are not
 * mentioned. Exit status 0 stands for no errors, 1 for faults in the content and 2 for bad usage.
 * The --fix tests also read the files back, because there the rewritten text matters as much as
 * the report.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

// The status is the command's exit code, or -1 when it could not be started or did not exit
// normally. Standard error is mixed into output, so a test cannot tell which stream a message came
// from.
struct RunResult {
    int status;
    std::string output;
};

// The arguments go into the shell command line unquoted, so the shell splits them at spaces. That
// lets one string carry several words, but a path with a space in it would fall apart.
RunResult Levels(const std::string& args) {
    const std::string command =
        std::string(VINTREL_BINARY_DIR) + "/vintrel levels " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    // A read of 0 bytes ends the loop. The pipe is drained before pclose because closing it early
    // could kill a command that is still writing, and its exit status would be lost.
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit, so a command ended by a signal gives -1,
    // which no test here expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The source tree's own content directory is checked in full, so a fault in a level file fails
// this test with the command's report as the failure text.
TEST(LevelsCommand, PassesOnTheGamesContent) {
    const RunResult r = Levels(std::string("check --content ") + VINTREL_SOURCE_DIR + "/content");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("checked, no errors"), std::string::npos) << r.output;
}

// Gives each test an empty content directory of its own. Its last path component is named content,
// and the expected messages begin with that word rather than with the temporary path.
class BrokenContent : public ::testing::Test {
protected:
    BrokenContent() {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // directories.
        root_ = std::filesystem::temp_directory_path() /
                ("vintrel-levels-" + std::to_string(rd())) / "content";
        std::filesystem::create_directories(root_);
    }
    // Removes the parent, so the numbered directory goes along with the content directory inside
    // it.
    ~BrokenContent() override { std::filesystem::remove_all(root_.parent_path()); }
    // Takes a path relative to the content root and creates its directories first; for build.json
    // that is the root itself. The stream is a temporary, so the file is flushed and closed when
    // the statement ends, before a command can read it.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    // Returns the file's text unchanged for exact comparison. A file that cannot be opened gives
    // an empty string.
    std::string Read(const std::string& rel) const {
        std::ifstream in(root_ / rel);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path root_;
};

TEST_F(BrokenContent, FailsWithEveryNamedMessage) {
    Write("build.json", R"({"scenes": ["scenes/good.json", "scenes/missing.json"]})");
    Write("scenes/good.json",
          R"({"objects": [{"name": "A", "children": [{"template": "templates/ok.json"}]}]})");
    Write("templates/ok.json", R"({"template": {"name": "Ok"}})");
    Write("scenes/unknown.json",
          R"({"objects": [{"name": "A", "components": [{"type": "No.Such"}]}]})");
    Write("scenes/malformed.json", "{\"objects\": [\n  {\"name\": }\n]}");
    Write("scenes/typo.json", R"({"objects": [{"name": "A", "actve": false}]})");
    Write("templates/a.json",
          R"({"template": {"name": "A", "children": [{"template": "templates/b.json"}]}})");
    Write("templates/b.json",
          R"({"template": {"name": "B", "children": [{"template": "templates/a.json"}]}})");
    // This use has no name of its own, so the message calls the object 'gone', after the
    // template's file name.
    Write("scenes/dangling.json", R"({"objects": [{"template": "templates/gone.json"}]})");
    Write("data/asset.json", R"({"type": "No.Asset"})");

    const RunResult all = Levels("check --content " + root_.string());
    EXPECT_EQ(all.status, 1) << all.output;
    for (const char* expected :
         {"content/build.json: no scene file 'scenes/missing.json'",
          "content/scenes/unknown.json: object 'A': unknown component type 'No.Such'",
          "content/scenes/malformed.json: malformed JSON at line 2, column",
          "content/scenes/typo.json: object 'A': unknown key 'actve'",
          "template cycle: templates/a.json -> templates/b.json -> templates/a.json",
          "content/scenes/dangling.json: object 'gone', template 'templates/gone.json': "
          "template 'templates/gone.json' did not load",
          "content/data/asset.json: unknown asset type 'No.Asset'", "errors in 7 of 9 files"}) {
        EXPECT_NE(all.output.find(expected), std::string::npos) << expected << "\n" << all.output;
    }
    // The good scene, whose child comes from a template that loads, must not be mentioned at all,
    // not even as passed.
    EXPECT_EQ(all.output.find("good.json"), std::string::npos) << all.output;

    // Naming a file narrows the check to it. The tree still holds a broken build list and seven
    // faulty files, yet this run must exit with 0.
    const RunResult one = Levels("check scenes/good.json --content " + root_.string());
    EXPECT_EQ(one.status, 0) << one.output;
    const RunResult bad = Levels("check scenes/typo.json --content " + root_.string());
    EXPECT_EQ(bad.status, 1) << bad.output;
    // An unknown flag is a usage error with a status of its own, so a script can tell it from
    // faulty content.
    EXPECT_EQ(Levels("check --bogus").status, 2);
}

// A field given a file of another kind (by its extension, or by its first bytes when it is named
// right) is one line naming the file, object, component and field, the path given, what that
// file is and what the field expects; so is a template use of a file that is not a template.
TEST_F(BrokenContent, AFileOfTheWrongKindIsNamedAtTheFieldThatGivesIt) {
    Write("build.json", R"({"scenes": ["scenes/kinds.json"]})");
    Write("scenes/other.json", R"({"objects": [{"name": "Other"}]})");
    Write("templates/popup.json", R"({"template": {"name": "Popup"}})");
    Write("materials/red.material", R"({"color": "#ff0000"})");
    Write("store/item.json", R"({"type": "Vintrel.Gameplay.Store.StoreItem", "fields": {}})");
    // The eight bytes are the PNG signature, put under a .wav name so that only the content gives
    // the file away. The explicit length takes in the whole signature.
    Write("sounds/picture.wav", std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture");
    // JSON text under a .png name. The two leading spaces mean that the first byte alone does not
    // show it to be JSON.
    Write("sprites/text.png", "  {\"color\": \"#ff0000\"}");
    // Each case becomes one object with one component whose one field is given a file of the wrong
    // kind. The files sprites/coin.png, sounds/pop.mp3 and sounds/pop.wav are not written, so
    // their messages must come from the extension and not turn into reports of a missing file.
    // Scenes, templates and data assets share the .json extension, so those cases need files with
    // real content to be told apart.
    struct Case {
        const char* object;
        const char* component;
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"Sound", "Vintrel.Host.Media.AudioSource", "clip", "sprites/coin.png",
         "'sprites/coin.png' is a sprite (.png); the field expects a sound (.wav)"},
        {"Mp3", "Vintrel.Host.Media.AudioSource", "clip", "sounds/pop.mp3",
         "'sounds/pop.mp3' is a '.mp3' file; the field expects a sound (.wav)"},
        {"Renamed", "Vintrel.Host.Media.AudioSource", "clip", "sounds/picture.wav",
         "'sounds/picture.wav' holds a sprite (it starts as a .png file does); the field "
         "expects a sound (.wav)"},
        {"Picture", "Vintrel.Host.Ui.Image", "sprite", "sounds/pop.wav",
         "'sounds/pop.wav' is a sound (.wav); the field expects a sprite (.png)"},
        {"Json", "Vintrel.Host.Ui.Image", "sprite", "sprites/text.png",
         "'sprites/text.png' holds JSON text; the field expects a sprite (.png)"},
        {"Paint", "Vintrel.Host.Media.MeshRenderer", "material", "scenes/other.json",
         "'scenes/other.json' is a scene; the field expects a material (.material)"},
        {"Shape", "Vintrel.Host.Media.MeshFilter", "mesh", "materials/red.material",
         "'materials/red.material' is a material (.material); the field expects a mesh (.obj)"},
        {"Moves", "Vintrel.Host.Media.Animator", "controller", "templates/popup.json",
         "'templates/popup.json' is a template; the field expects an animation controller "
         "(.controller)"},
        {"Wearer", "Vintrel.Gameplay.Store.StoreItemWearer", "storeData", "store/item.json",
         "'store/item.json' is a data asset of type \"Vintrel.Gameplay.Store.StoreItem\"; the "
         "field expects a data asset of type \"Vintrel.Gameplay.Store.StoreData\" (.json)"},
        {"Catalogue", "Vintrel.Gameplay.Store.StoreItemWearer", "storeData", "sprites/coin.png",
         "'sprites/coin.png' is a sprite (.png); the field expects a data asset of type "
         "\"Vintrel.Gameplay.Store.StoreData\" (.json)"},
        {"Spawner", "PriceEffectSpawner", "priceEffectPrefab", "materials/red.material",
         "'materials/red.material' is a material (.material); the field expects a template "
         "(.json)"},
        {"Spawner2", "PriceEffectSpawner", "priceEffectPrefab", "scenes/other.json",
         "'scenes/other.json' is a scene; the field expects a template (.json)"},
    };
    std::string objects;
    for (const Case& c : cases) {
        // Writes one object per line, with a comma before every object but the first. The first
        // case gives {"name": "Sound", "components": [{"type": "Vintrel.Host.Media.AudioSource",
        // "fields": {"clip": "sprites/coin.png"}}]}.
        objects += std::string(objects.empty() ? "" : ",\n") + R"({"name": ")" + c.object +
                   R"(", "components": [{"type": ")" + c.component + R"(", "fields": {")" +
                   c.field + R"(": ")" + c.value + R"("}}]})";
    }
    // Two template uses follow the twelve field cases, which makes the 14 errors expected below.
    // One is told by its extension, the other by the type its JSON declares.
    objects += R"(, {"template": "sounds/pop.wav", "name": "Use"})";
    objects += R"(, {"template": "store/item.json", "name": "Use2"})";
    Write("scenes/kinds.json", "{\"objects\": [\n" + objects + "]}");

    const RunResult r = Levels("check scenes/kinds.json --content " + root_.string());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const Case& c : cases) {
        // The expected text ends with a newline, so the message must finish there; extra words
        // after it would fail the search.
        const std::string line = std::string("content/scenes/kinds.json: object '") + c.object +
                                 "', component '" + c.component + "', field '" + c.field +
                                 "': " + c.message + "\n";
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    }
    for (const char* line :
         {"content/scenes/kinds.json: object 'Use', template 'sounds/pop.wav': 'sounds/pop.wav' "
          "is a sound (.wav); a template use expects a template (.json)\n",
          "content/scenes/kinds.json: object 'Use2', template 'store/item.json': "
          "'store/item.json' is a data asset of type \"Vintrel.Gameplay.Store.StoreItem\"; a "
          "template use expects a template (.json)\n"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    }
    // One line for each, and nothing said against the files that were named wrongly.
    EXPECT_NE(r.output.find("14 errors"), std::string::npos) << r.output;
    // The bare path does occur in the output, as the value quoted in a message. With the content/
    // prefix and the colon, the search matches only a report made against that file itself.
    EXPECT_EQ(r.output.find("content/scenes/other.json:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("content/store/item.json:"), std::string::npos) << r.output;
}

// clang-format off
// Level files as a designer lays them out; --fix must keep that layout.
constexpr const char* kPoint = R"j({"template": {"name": "MultiplierPoint (1)",
  "components": [{"type": "Vintrel.Gameplay.MultiplierPoint", "fields": {
    "multiplierText": "MultiplierPoint (1)/Label", "position": "MultiplierPoint (1)/Kids",
    "multiplierValue": 2}}],
  "children": [
    {"name": "Label",   "components": [{"type": "Vintrel.Host.Ui.TextLabel", "fields": {"text": "x1"}}]},
    {"name": "Kids"}]}})j";
// The result expected from kPoint: the name, the two references that start with it and the label
// follow the value 2. The uneven spaces after "Label" stay, since the comparison is exact. The raw
// strings here use the delimiter j because names such as "MultiplierPoint (2)" contain a
// parenthesis followed by a quote, which would end a plain raw string early.
constexpr const char* kPointFixed = R"j({"template": {"name": "MultiplierPoint (2)",
  "components": [{"type": "Vintrel.Gameplay.MultiplierPoint", "fields": {
    "multiplierText": "MultiplierPoint (2)/Label", "position": "MultiplierPoint (2)/Kids",
    "multiplierValue": 2}}],
  "children": [
    {"name": "Label",   "components": [{"type": "Vintrel.Host.Ui.TextLabel", "fields": {"text": "x2"}}]},
    {"name": "Kids"}]}})j";
// The first use takes the template's value 2 and already has the matching name. The second sets
// 1.5 for itself but is named for 7, and the label it inherits still reads x1.
constexpr const char* kRow = R"j({"template": {"name": "Row", "children": [
  {"template": "templates/point.json", "name": "MultiplierPoint (2)"},
  {"template": "templates/point.json", "name": "MultiplierPoint (7)", "position": [0, 0, 4],
   "overrides": {"": {"Vintrel.Gameplay.MultiplierPoint": {"multiplierValue": 1.5}}}}]}})j";
// Only the second use changes. Its name becomes (1.5), and since the label belongs to the
// template, the new text goes in as an override under the path "Label", after the existing entry.
// The inserted part has no spaces after its colons, and the comparison depends on that.
constexpr const char* kRowFixed = R"j({"template": {"name": "Row", "children": [
  {"template": "templates/point.json", "name": "MultiplierPoint (2)"},
  {"template": "templates/point.json", "name": "MultiplierPoint (1.5)", "position": [0, 0, 4],
   "overrides": {"": {"Vintrel.Gameplay.MultiplierPoint": {"multiplierValue": 1.5}}, "Label": {"Vintrel.Host.Ui.TextLabel":{"text":"x1.5"}}}}]}})j";
// Name and value agree at 12, so the faults left are the value itself and the lack of a child to
// hold a label.
constexpr const char* kLone = R"j({"template": {"name": "MultiplierPoint (12)",
  "components": [{"type": "Vintrel.Gameplay.MultiplierPoint", "fields": {"multiplierValue": 12}}]}})j";
// Consistent on its own: name (3), value 3 and label x3. A fault can come only from a scene that
// overrides the value.
constexpr const char* kPair = R"j({"template": {"name": "Pair", "children": [
  {"name": "MultiplierPoint (3)",
   "components": [{"type": "Vintrel.Gameplay.MultiplierPoint", "fields": {"multiplierValue": 3}}],
   "children": [{"name": "Label", "components": [{"type": "Vintrel.Host.Ui.TextLabel", "fields": {"text": "x3"}}]}]}]}})j";
// Sets the value to 4 from outside, which leaves the name and label from the template out of step
// in this scene alone.
constexpr const char* kPairScene = R"j({"objects": [{"template": "templates/pair.json",
  "overrides": {"MultiplierPoint (3)": {"Vintrel.Gameplay.MultiplierPoint": {"multiplierValue": 4}}}}]})j";
// clang-format on

// A point template whose value was edited to 2 without its name and label, and a row that
// uses it with a value of its own: both files are named, the scene that only places the row
// is not, and --fix mends the names (with the references into the renamed object) and the
// labels (in the row, as an override), and nothing else of the files.
TEST_F(BrokenContent, MultiplierLabelsAndNamesFollowTheValueAndFixRewritesThem) {
    Write("templates/point.json", kPoint);
    Write("templates/row.json", kRow);
    Write("scenes/level.json",
          R"j({"objects": [{"template": "templates/row.json", "name": "Row"}]})j");
    // The files are named one by one, so the test needs no build.json.
    const std::string files = "scenes/level.json templates/point.json templates/row.json";

    // A plain check comes first and must only report. The same four faults, two in the point
    // template and two in the row, have to be still there for the --fix run.
    const RunResult check = Levels("check " + files + " --content " + root_.string());
    EXPECT_EQ(check.status, 1) << check.output;
    for (const char* expected :
         {"content/templates/point.json: object 'MultiplierPoint (1)', component "
          "'Vintrel.Gameplay.MultiplierPoint': named 'MultiplierPoint (1)', but "
          "multiplierValue 2 wants 'MultiplierPoint (2)' (--fix rewrites it)",
          "content/templates/point.json: object 'MultiplierPoint (1)', component "
          "'Vintrel.Gameplay.MultiplierPoint': its label reads \"x1\", but multiplierValue 2 "
          "wants \"x2\" (--fix rewrites it)",
          "content/templates/row.json: object 'Row/MultiplierPoint (7)', component "
          "'Vintrel.Gameplay.MultiplierPoint': named 'MultiplierPoint (7)', but "
          "multiplierValue 1.5 wants 'MultiplierPoint (1.5)'",
          "content/templates/row.json: object 'Row/MultiplierPoint (7)', component "
          "'Vintrel.Gameplay.MultiplierPoint': its label reads \"x1\", but multiplierValue "
          "1.5 wants \"x1.5\"",
          "4 errors in 2 of 3 files"}) {
        EXPECT_NE(check.output.find(expected), std::string::npos) << expected << "\n"
                                                                  << check.output;
    }
    // The row's first point has the template's label, which the template file reports.
    EXPECT_EQ(check.output.find("'Row/MultiplierPoint (2)'"), std::string::npos) << check.output;
    // The scene loads the row and so contains the same faulty point, but the fault is reported
    // once, in the file that sets the value.
    EXPECT_EQ(check.output.find("scenes/level.json"), std::string::npos) << check.output;

    // With all four faults mended the status is 0, so the exit code describes the content after
    // the fixes, not before them.
    const RunResult fix = Levels("check --fix " + files + " --content " + root_.string());
    EXPECT_EQ(fix.status, 0) << fix.output;
    EXPECT_NE(fix.output.find("fixed: content/templates/point.json: object 'MultiplierPoint (1)'"),
              std::string::npos)
        << fix.output;
    EXPECT_NE(fix.output.find("3 files checked, no errors"), std::string::npos) << fix.output;
    // Whole files are compared, so a change of layout anywhere fails the test just as a wrong name
    // would.
    EXPECT_EQ(Read("templates/point.json"), kPointFixed);
    EXPECT_EQ(Read("templates/row.json"), kRowFixed);
    // A fresh process without --fix reads the files from disk, which shows that the repaired text
    // itself passes.
    EXPECT_EQ(Levels("check " + files + " --content " + root_.string()).status, 0);
}

// What --fix cannot mend stays an error: a value outside the designer's range, a point with
// no label, and a point whose name only its template sets. What it can mend in the same file
// (the label, as an override of the use) it does.
TEST_F(BrokenContent, AuthoringFaultsThatNeedADesignerAreReportedAndLeftAlone) {
    Write("templates/lone.json", kLone);
    Write("templates/pair.json", kPair);
    Write("scenes/level.json", kPairScene);
    const std::string files = "templates/lone.json templates/pair.json scenes/level.json";

    // Two errors remain in lone.json and one in the scene, hence 3 errors in 2 of 3 files. The
    // scene's label is listed as fixed and is not counted, but the remaining errors keep the
    // status at 1.
    const RunResult fix = Levels("check --fix " + files + " --content " + root_.string());
    EXPECT_EQ(fix.status, 1) << fix.output;
    for (const char* expected :
         {"content/templates/lone.json: object 'MultiplierPoint (12)', component "
          "'Vintrel.Gameplay.MultiplierPoint': multiplierValue 12 is outside 1 to 10",
          "content/templates/lone.json: object 'MultiplierPoint (12)', component "
          "'Vintrel.Gameplay.MultiplierPoint': no text label for the multiplier",
          "content/scenes/level.json: object 'Pair/MultiplierPoint (3)', component "
          "'Vintrel.Gameplay.MultiplierPoint': named 'MultiplierPoint (3)', but "
          "multiplierValue 4 wants 'MultiplierPoint (4)' (rename it in its template)",
          "fixed: content/scenes/level.json: object 'Pair/MultiplierPoint (3)', component "
          "'Vintrel.Gameplay.MultiplierPoint': its label reads \"x3\"",
          "3 errors in 2 of 3 files"}) {
        EXPECT_NE(fix.output.find(expected), std::string::npos) << expected << "\n" << fix.output;
    }
    // The override path still says (3), because the object keeps the name its template gives it; a
    // path with (4) would match no object. The label text does follow the new value and becomes
    // x4.
    EXPECT_NE(
        Read("scenes/level.json")
            .find(R"j("MultiplierPoint (3)/Label": {"Vintrel.Host.Ui.TextLabel":{"text":"x4"}})j"),
        std::string::npos)
        << Read("scenes/level.json");
    // The template is right for its own value 3, so mending the scene must not change it.
    EXPECT_EQ(Read("templates/pair.json"), kPair);
}

// Leaderboard ranges that break their limits are named; a board within them passes.
TEST_F(BrokenContent, LeaderboardRangesOutsideTheirLimitsAreNamed) {
    // Builds one object with the three leaderboard components. Each argument after the name is the
    // JSON text of one fields object; they are passed as manager, ui, data but written out as
    // data, ui, manager.
    const auto board = [](const char* name, const char* manager, const char* ui, const char* data) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "Vintrel.Gameplay.Leaderboard.LeaderboardData", "fields": )" +
               data + R"(},
            {"type": "Vintrel.Gameplay.Leaderboard.LeaderboardUI", "fields": )" +
               ui + R"(},
            {"type": "Vintrel.Gameplay.Leaderboard.LeaderboardManager", "fields": )" +
               manager + "}]}";
    };
    const char* pools = R"({"names": ["Ada"], "flags": ["flags/a.png"]})";
    std::filesystem::create_directories(root_ / "flags");
    // The pools name flags/a.png, so a real picture from the source tree is put at that path.
    std::filesystem::copy_file(
        std::filesystem::path(VINTREL_SOURCE_DIR) / "content/sprites/flags/amberlee.png",
        root_ / "flags/a.png");
    Write("build.json", R"({"scenes": ["scenes/board.json"]})");
    // The Good board sits on the limits: equal ranks of 10 and equal changes of 4, the lowest
    // change allowed, so the limits must be inclusive. Crossed has its ranks the wrong way round,
    // 50 above 20, and a change of 3, one too low. Slot starts at rank 0, has 9 above 5 for its
    // changes, puts the player in row 9 of a 7 row view and leaves both pools empty.
    Write("scenes/board.json",
          "{\"objects\": [" +
              board("Good",
                    R"({"initialRankConstraints": {"minInitialRank": 10, "maxInitialRank": 10},
                        "rankChangeConstraints": {"minRankChange": 4, "maxRankChange": 4}})",
                    "{}", pools) +
              "," +
              board("Crossed",
                    R"({"initialRankConstraints": {"minInitialRank": 50, "maxInitialRank": 20},
                        "rankChangeConstraints": {"minRankChange": 3, "maxRankChange": 9}})",
                    "{}", pools) +
              "," +
              board("Slot",
                    R"({"initialRankConstraints": {"minInitialRank": 0, "maxInitialRank": 9},
                        "rankChangeConstraints": {"minRankChange": 9, "maxRankChange": 5}})",
                    R"({"playerRowPosition": 9})", R"({"names": [], "flags": []})") +
              "]}");
    const RunResult r = Levels("check --content " + root_.string());
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string crossed =
        "content/scenes/board.json: object 'Crossed', component "
        "'Vintrel.Gameplay.Leaderboard.LeaderboardManager': ";
    // Stops after the dot, because Slot has faults in all three components and each expected line
    // adds the component's own name. The prefix for Crossed can be complete, as both its faults
    // are in the manager.
    const std::string slot =
        "content/scenes/board.json: object 'Slot', component "
        "'Vintrel.Gameplay.Leaderboard.";
    for (const std::string& expected :
         {crossed + "initialRankConstraints: minInitialRank 50 is above maxInitialRank 20",
          crossed + "rankChangeConstraints: minRankChange 3 is below 4",
          slot + "LeaderboardManager': initialRankConstraints: minInitialRank 0 would start",
          slot + "LeaderboardManager': rankChangeConstraints: minRankChange 9 is above "
                 "maxRankChange 5",
          slot + "LeaderboardManager': the LeaderboardUI's playerRowPosition is 9",
          slot + "LeaderboardUI': playerRowPosition 9 is not one of the view's slots 1 to "
                 "maxRowsInView (7)",
          slot + "LeaderboardData': names is empty", slot + "LeaderboardData': flags is empty"}) {
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
    }
    // The name is searched for with its quotes, the form in which a message names an object.
    EXPECT_EQ(r.output.find("'Good'"), std::string::npos) << r.output;
}

// Positions in the build list count from 0: the template is the second entry and is reported as
// scene 1, and the directory is scene 2. The total of 3 errors includes both of these, while "1 of
// 3 files" counts only huge.json, since build.json is left out of the file counts.
TEST_F(BrokenContent, ABuildListThatCannotBePlayedAndANumberOutOfRangeAreNamed) {
    Write("build.json", R"({"scenes": ["scenes/good.json", "templates/ok.json", "scenes"]})");
    Write("scenes/good.json", R"({"objects": [{"name": "A"}]})");
    Write("templates/ok.json", R"({"template": {"name": "Ok"}})");
    // A double reaches about 1.8e308, so 1e400 cannot be held and the parser refuses the file.
    // Column 41, counted from 1, is where the number begins.
    Write("scenes/huge.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    const RunResult r = Levels("check --content " + root_.string());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* expected :
         {"content/build.json: scene 1 ('templates/ok.json'): a template, not a scene",
          "content/build.json: scene 2 ('scenes'): not a file",
          "content/scenes/huge.json: malformed JSON at line 1, column 41: number overflow "
          "parsing '1e400'",
          "vintrel levels: 3 errors in 1 of 3 files"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
}

}  // namespace

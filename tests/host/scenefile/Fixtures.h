/*
 * Gives the scene file tests their component and asset types and a fixture that joins a type
 * registry, a temporary content folder and a world with the SceneFiles service. A test writes JSON
 * through content, calls files to check or load it, and looks at the returned messages, the
 * collected error log or the objects that Find returns. The names passed to the registry are the
 * ones the JSON uses as "type", and the names passed to d.Field are its field keys. The fixture's
 * construction and teardown order matters, because the service and the log sink use the other
 * members.
 */
#pragma once
// Test-only component and asset types and a temporary content folder for the scene file tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/Description.h"
#include "host/World.h"
#include "host/scenefile/SceneFiles.h"

namespace SceneFileTests {

using namespace Vintrel;
using namespace Vintrel::Host;

enum class Flavour { Vanilla, Pink, Mint };

struct Row {
    std::string label;
    std::int32_t count = 3;
    static void Describe(Description<Row>& d) {
        d.Field("label", &Row::label);
        d.Field("count", &Row::count);
    }
};

class Note : public DataAsset {
public:
    std::int32_t price = 1;
    std::string text;
    Ref<Note> next;
    static void Describe(Description<Note>& d) {
        d.Field("price", &Note::price);
        d.Field("text", &Note::text);
        d.Field("next", &Note::next);
    }
};

class Counter : public ComponentOf<Counter> {
public:
    std::int32_t count = 0;
    // Not described, so it is no field for content files; it records the argument of the last Say
    // call.
    std::string lastText;
    void Bump() { ++count; }
    void Add(std::int32_t n) { count += n; }
    void Say(const std::string& s) { lastText = s; }
    static void Describe(Description<Counter>& d) {
        d.Field("count", &Counter::count);
        d.Method("Bump", &Counter::Bump);
        d.Method("Add", &Counter::Add);
        d.Method("Say", &Counter::Say);
    }
};

class Mover : public ComponentOf<Mover> {
public:
    float speed = 5;
    std::int32_t lives = 3;
    bool flying = false;
    std::string label = "mover";
    Vector3 offset{1, 2, 3};
    Color tint = Color::White();
    Flavour flavour = Flavour::Pink;
    std::vector<Row> rows;
    Ref<GameObject> target;
    TransformRef pivot;
    Ref<Counter> counter;
    std::vector<Ref<Counter>> counters;
    TemplateRef spawn;
    Ref<Note> note;
    DesignerEvent onHit;
    int awakeCount = 0;  // runtime state, not described
    void Awake() override { ++awakeCount; }
    static void Describe(Description<Mover>& d) {
        d.Field("speed", &Mover::speed);
        d.Field("lives", &Mover::lives);
        d.Field("flying", &Mover::flying);
        d.Field("label", &Mover::label);
        d.Field("offset", &Mover::offset);
        d.Field("tint", &Mover::tint);
        d.Field("flavour", &Mover::flavour);
        d.Field("rows", &Mover::rows);
        d.Field("target", &Mover::target);
        d.Field("pivot", &Mover::pivot);
        d.Field("counter", &Mover::counter);
        d.Field("counters", &Mover::counters);
        d.Field("spawn", &Mover::spawn);
        d.Field("note", &Mover::note);
        d.Field("onHit", &Mover::onHit);
    }
};

// A component type that no Ref<Counter> field accepts.
class Other : public ComponentOf<Other> {};

inline void RegisterTestTypes(ComponentRegistry& r) {
    r.AddEnum<Flavour>(
        "Demo.Flavour",
        {{"Vanilla", Flavour::Vanilla}, {"Pink", Flavour::Pink}, {"Mint", Flavour::Mint}});
    r.AddAsset<Note>("Demo.Note");
    r.Add<Counter>("Demo.Counter");
    r.Add<Mover>("Demo.Mover");
    r.Add<Other>("Demo.Other");
}

// A content folder under the system's temporary directory, removed afterwards.
class ContentDir {
public:
    ContentDir() {
        std::random_device rd;
        // Two random numbers keep test runs from sharing a folder. The content folder sits one
        // level below the unique one, which is why the destructor removes the parent path.
        root_ = std::filesystem::temp_directory_path() /
                ("vintrel-scenefile-" + std::to_string(rd()) + std::to_string(rd())) / "content";
        std::filesystem::create_directories(root_);
    }
    ~ContentDir() { std::filesystem::remove_all(root_.parent_path()); }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = root_ / relative;
        // An output stream does not create folders, so "data/ladder.json" needs "data" made first.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the test goes on to read it.
        std::ofstream(file) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A world with the test registry, a content folder and the scene file service.
struct SceneFixture : ::testing::Test {
    // The registry, the content folder and the error list are declared before the world, so they
    // outlive it.
    ComponentRegistry registry;
    ContentDir content;
    std::vector<std::string> errors;
    std::unique_ptr<World> world;
    // Points at the service added to the world, so it must not be used once the world is reset.
    SceneFiles* files = nullptr;

    SceneFixture() {
        RegisterTestTypes(registry);
        world = std::make_unique<World>();
        // Set before the service is added, so that errors logged while it is being built are
        // collected too. The sink captures this and writes to errors; lower levels are dropped.
        world->SetLogSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error)
                errors.emplace_back(m);
        });
        files = &world->AddService<SceneFiles>(*world, registry, content.root());
    }
    ~SceneFixture() override { world.reset(); }

    // Finds an object by its path from a root: "T/Kid" looks up root "T" and then "Kid" below it,
    // and "A/B/C" passes "B/C" on to the root's transform. Without a slash the whole text is the
    // root's name. Returns null when the root or the rest is not found.
    GameObject* Find(std::string_view path) {
        const std::string p(path);
        const auto slash = p.find('/');
        GameObject* root = world->activeScene().FindRoot(p.substr(0, slash));
        if (!root || slash == std::string::npos)
            return root;
        Transform* t = root->transform().Find(p.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace SceneFileTests

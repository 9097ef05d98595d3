// Feeds arbitrary bytes to the scene checker and loader as a scene file, with the game's own
// component types and content beside it (so that the input may use its templates, materials
// and data assets). A scene the loader accepts is opened as a level is and played for a few
// frames; only crashes and sanitizer reports count (hook errors are logged and go on).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Components.h"
#include "host/Description.h"
#include "host/World.h"
#include "host/scenefile/SceneFileError.h"
#include "host/scenefile/SceneFiles.h"

namespace fs = std::filesystem;
using namespace Vintrel;

namespace {

// A content folder of links to the game's content, with a folder of its own for the input;
// removed when the fuzzer exits.
struct ScratchContent {
    fs::path root;
    ScratchContent() {
        const char* env = std::getenv("VINTREL_CONTENT_DIR");
        const fs::path game = env && *env ? fs::path(env) : fs::path(VINTREL_SOURCE_DIR "/content");
        root = fs::temp_directory_path() / ("vintrel-scene-fuzz-" + std::to_string(::getpid())) /
               "content";
        fs::create_directories(root / "fuzz");
        for (const auto& entry : fs::directory_iterator(game))
            fs::create_directory_symlink(fs::absolute(entry.path()),
                                         root / entry.path().filename());
    }
    ~ScratchContent() {
        std::error_code ec;
        fs::remove_all(root.parent_path(), ec);
    }
};

const fs::path& ContentRoot() {
    static const ScratchContent scratch;
    return scratch.root;
}

Host::ComponentRegistry& Registry() {
    static Host::ComponentRegistry* registry = [] {
        auto* r = new Host::ComponentRegistry();
        App::RegisterAllComponents(*r);
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = ContentRoot();
    {
        std::ofstream out(root / "fuzz/input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Host::World world;
    world.SetLogSink([](Host::LogLevel, std::string_view) {});
    auto& files = world.AddService<Host::SceneFiles>(world, Registry(), root);
    App::AddAssetLoaders(files.assets());
    files.Check("fuzz/input.json");
    std::shared_ptr<const Host::PreparedScene> prepared;
    try {
        prepared = files.Prepare("fuzz/input.json");
    } catch (const Host::SceneFileError&) {
        return 0;
    }
    world.RequestSceneSwitch(
        "Fuzz", -1, [&](Host::World&, Host::Scene& scene) { files.Build(*prepared, scene); });
    for (int frame = 0; frame < 3; ++frame)
        world.Step(1.0f / 60);
    return 0;
}

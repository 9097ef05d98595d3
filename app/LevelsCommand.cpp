/*
 * Implements the command that checks content files, can mend them, and passes level drafting on to
 * RunGenerate. RunLevels picks the content folder and the file list, lets FixAuthoring rewrite
 * files first when asked, then puts each file through CheckFile. That runs up to three stages, the
 * scene checker, the authoring rules and the components' own rules, where the later ones run only
 * if the first finds nothing. Messages from mending, the build list and the files gather in one
 * list, and an empty list is what makes the exit status 0. CheckLevelFile offers the same check
 * for a single file.
 */
#include "app/LevelsCommand.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

#include "app/Components.h"
#include "app/Flags.h"
#include "app/LevelGenerate.h"
#include "app/MultiplierLabels.h"
#include "host/World.h"
#include "host/platform/Files.h"
#include "host/scenefile/BuildList.h"
#include "host/scenefile/JsonEdit.h"
#include "host/scenefile/SceneFiles.h"

namespace Vintrel::App {
namespace {

constexpr std::string_view kUsage = "levels check [FILES...] [--fix] [--content DIR]";
constexpr std::string_view kCommandUsage =
    "levels check [FILES...] [--fix] [--content DIR] | levels generate --seed N --difficulty "
    "1..5 [--out FILE] [--content DIR]";

// Every .json under content/ except the build list, scenes and templates first.
std::vector<std::string> AllContentFiles(const std::filesystem::path& root) {
    std::vector<std::string> first, rest;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The extension match is exact, so a file ending in ".JSON" is passed over.
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        // Relative with forward slashes, so the prefix tests below hold on any platform. Only a
        // build.json at the root equals the name skipped here; one in a subfolder is still listed.
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        if (rel == "build.json")
            continue;
        (rel.starts_with("scenes/") || rel.starts_with("templates/") ? first : rest).push_back(rel);
    }
    // Directory iteration has no specified order; sorting makes the order of checks and messages
    // repeatable.
    std::sort(first.begin(), first.end());
    std::sort(rest.begin(), rest.end());
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Applies every mendable authoring finding to its file; returns the messages of those mended.
// Templates go first and the walk repeats, so that a file using a template sees it mended.
std::vector<std::string> FixAuthoring(const Host::SceneFiles& sceneFiles,
                                      std::vector<std::string> files,
                                      std::vector<std::string>& errors) {
    // `files` is the function's own copy, so moving the templates forward leaves the caller's
    // order alone. The partition is stable: within each group the files keep the order they came
    // in.
    std::stable_partition(files.begin(), files.end(),
                          [](const std::string& f) { return f.starts_with("templates/"); });
    std::vector<std::string> fixed;
    // Three passes at most, which bounds the work if mends keep giving rise to new findings. A
    // pass that writes no file ends the loop early.
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (const std::string& f : files) {
            MultiplierLabels labels(sceneFiles);
            std::string text;
            bool edited = false;
            // How many entries at the tail of `fixed` belong to this file in this pass, needed to
            // take them back if the write fails.
            std::size_t mended = 0;
            for (const AuthoringFinding& finding : labels.Check(f)) {
                if (finding.edits.empty())
                    continue;
                try {
                    // Empty `text` means the file has not been read yet in this pass. Later
                    // findings edit the text already in memory, so one write at the end carries
                    // them all.
                    if (text.empty())
                        text = Host::ReadFile(sceneFiles.Locate(f));
                    // If the second of three edits throws, `text` still holds the result of the
                    // earlier findings, and the loop goes on to the next finding from there.
                    std::string mendedText = text;  // all of a finding's edits, or none
                    for (const auto& [at, value] : finding.edits)
                        mendedText = Host::SetJsonValue(mendedText, at, value);
                    text = std::move(mendedText);
                    fixed.push_back(finding.message);
                    ++mended;
                    edited = true;
                } catch (const std::exception& e) {
                    errors.push_back(sceneFiles.Display(f) + ": cannot fix: " + e.what());
                }
            }
            if (!edited)
                continue;
            try {
                Host::WriteFileAtomically(sceneFiles.Locate(f), text);
                changed = true;
            } catch (const std::exception& e) {
                // The file keeps what it had; its findings are reported below as not mended.
                errors.push_back(sceneFiles.Display(f) + ": cannot fix: " + e.what());
                // Nothing reached the disk, so this file's messages must not be reported as fixed.
                // With 5 entries of which 2 are from this file, the first 3 stay.
                fixed.resize(fixed.size() - mended);
            }
        }
        if (!changed)
            break;
    }
    return fixed;
}

// "Canvas/Leaderboard": the object's path from its root.
std::string PathOf(const Host::GameObject& o) {
    // Built from the leaf upwards: each parent's name is put in front until a transform has no
    // parent.
    std::string path = o.name();
    for (const Host::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The rules of the components themselves (a range that breaks its limits), checked on the
// scene as it would be built, asleep, with its templates in place.
std::vector<std::string> CheckBuiltScene(Host::SceneFiles& files, const std::string& path) {
    std::vector<std::string> out;
    std::shared_ptr<const Host::PreparedScene> prepared;
    try {
        // Only a SceneFileError from preparing is swallowed here; anything Build throws below goes
        // on to the caller.
        prepared = files.Prepare(path);
    } catch (const Host::SceneFileError&) {
        return out;  // already reported by the file check
    }
    Host::Scene scene(prepared->name(), -1);
    files.Build(*prepared, scene);
    for (const auto& object : scene.objects()) {
        for (const auto& component : object->components()) {
            // Components whose type is not found, or that has no check of its own, have no rules
            // to break and are skipped.
            const Host::ComponentTypeDesc* type = files.registry().FindComponent(*component);
            if (!type || !type->check)
                continue;
            for (const std::string& m : type->check(*component)) {
                out.push_back(files.Display(path) + ": object '" + PathOf(*object) +
                              "', component '" + type->name + "': " + m);
            }
        }
    }
    return out;
}

// The second test accepts paths that reach a scenes folder from elsewhere, such as
// "../content/scenes/a.json". A plain "scenes.json" matches neither.
bool IsSceneFile(const std::string& path) {
    return path.starts_with("scenes/") || path.find("/scenes/") != std::string::npos;
}

// Every message for one file: the scene checker's, then the authoring rules' and, for a scene,
// its components' own rules.
std::vector<std::string> CheckFile(Host::SceneFiles& sceneFiles, const std::string& f, bool fix,
                                   bool isScene) {
    std::vector<std::string> m = sceneFiles.Check(f);
    // The authoring rules read a file as it builds, so only once it builds at all.
    if (m.empty()) {
        MultiplierLabels labels(sceneFiles);
        for (const AuthoringFinding& finding : labels.Check(f)) {
            // The hint appears only for findings that carry edits, and not when --fix was given:
            // what is left after mending was not mended by it.
            m.push_back(finding.message +
                        (finding.edits.empty() || fix ? "" : " (--fix rewrites it)"));
        }
        if (isScene) {
            std::vector<std::string> built = CheckBuiltScene(sceneFiles, f);
            m.insert(m.end(), built.begin(), built.end());
        }
    }
    return m;
}

}  // namespace

// Sets up a registry and world for this one call, so nothing carries over between calls. The file
// is treated as a scene whatever its path, so the component rules apply to it too, and it is never
// rewritten. An empty result means no problem was found.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& content,
                                        const std::string& file) {
    // Declared before the world, so it is destroyed after it.
    Host::ComponentRegistry registry;
    RegisterAllComponents(registry);
    Host::World world;
    auto& sceneFiles = world.AddService<Host::SceneFiles>(world, registry, content);
    AddAssetLoaders(sceneFiles.assets());
    return CheckFile(sceneFiles, file, false, true);
}

// Tries the flag, the environment variable, a folder near the executable, then the working
// directory. The first two are returned without checking that they exist, so a mistyped path is
// reported by RunLevels instead of being replaced by a later choice.
std::optional<std::filesystem::path> FindContentDirectory(const std::optional<std::string>& flag) {
    // A flag beats its environment variable, as --data-dir beats VINTREL_DATA_DIR.
    if (flag)
        return std::filesystem::path(*flag);
    // A variable set to the empty string counts as unset.
    if (const char* env = std::getenv("VINTREL_CONTENT_DIR"); env && *env)
        return std::filesystem::path(env);
    std::error_code ec;
    // The error code overload keeps a system without /proc from throwing; the search then moves
    // on.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the binary: /opt/game/bin/vintrel looks for /opt/game/content.
        const auto beside = exe.parent_path().parent_path() / "content";
        if (std::filesystem::is_directory(beside))
            return beside;
    }
    if (std::filesystem::is_directory("content"))
        return std::filesystem::path("content");
    return std::nullopt;
}

// Returns 0 when nothing is wrong, 1 when there are messages, and 2 for a missing or unknown
// subcommand or no usable content folder. Other argument outcomes go through ExitStatus.
int RunLevels(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<std::string> contentFlag;
    bool fix = false;
    if (!args.empty() && args[0] == "generate")
        return RunGenerate(args.subspan(1), out, err);
    if (args.empty() || args[0] != "check") {
        err << "vintrel levels: usage: vintrel " << kUsage << "\n       vintrel " << kGenerateUsage
            << "\n";
        return args.empty() || (args[0] != "--help" && args[0] != "-h") ? 2 : 0;
    }
    Flags parser("levels check", std::string(kUsage));
    parser.Operands("FILES: content files to check, relative to the content folder (default all)",
                    [&files](const std::string& a) {
                        files.push_back(a);
                        return std::string();
                    });
    parser.Switch("--fix", "rewrite the files so that the authoring rules hold", fix);
    parser.Text("--content", "DIR", "the content folder (beats VINTREL_CONTENT_DIR)", "a directory",
                contentFlag);
    if (const Flags::Outcome outcome = parser.Parse(args.subspan(1), out, err);
        outcome != Flags::Outcome::Run)
        return ExitStatus(outcome);
    const std::optional<std::filesystem::path> content = FindContentDirectory(contentFlag);
    if (!content || !std::filesystem::is_directory(*content)) {
        err << "vintrel levels: no content folder"
            << (content ? " at '" + content->string() + "'" : std::string()) +
                   " (set VINTREL_CONTENT_DIR or pass --content DIR)\n";
        return 2;
    }
    Host::ComponentRegistry registry;
    RegisterAllComponents(registry);
    // Noted before the list is filled in, because afterwards an empty operand list can no longer
    // be told from a full one. It also decides whether the build list is checked.
    const bool allFiles = files.empty();
    if (allFiles)
        files = AllContentFiles(*content);

    std::vector<std::string> messages;
    if (fix) {
        // Mending may rename objects that other files reach into; the check below, on a fresh
        // world, sees the files as they are now.
        Host::World world;
        auto& sceneFiles = world.AddService<Host::SceneFiles>(world, registry, *content);
        // Mending errors go straight into `messages`, so a failed fix makes the command return 1
        // even if the check below finds nothing more.
        for (const std::string& m : FixAuthoring(sceneFiles, files, messages))
            out << "fixed: " << m << "\n";
    }
    Host::World world;
    auto& sceneFiles = world.AddService<Host::SceneFiles>(world, registry, *content);
    AddAssetLoaders(sceneFiles.assets());
    if (allFiles) {
        try {
            const Host::BuildList list = Host::BuildList::Read(*content);
            for (std::string& m : list.Problems(*content))
                messages.push_back(std::move(m));
        } catch (const Host::SceneFileError& e) {
            // A build list that cannot be read adds its messages like any other problem, and the
            // files are still checked.
            messages.insert(messages.end(), e.messages().begin(), e.messages().end());
        }
    }
    std::size_t failedFiles = 0;
    // A template's fault shows in every file that uses it: it is said once.
    std::set<std::string> said(messages.begin(), messages.end());
    for (const std::string& f : files) {
        std::vector<std::string> m = CheckFile(sceneFiles, f, fix, IsSceneFile(f));
        // Counts files with any message, even one already said. A template fault repeated word for
        // word in two scenes gives 1 error in 3 files.
        if (!m.empty())
            ++failedFiles;
        for (std::string& line : m) {
            // The set takes a copy, so `line` is still whole when it is moved into `messages`.
            if (said.insert(line).second)
                messages.push_back(std::move(line));
        }
    }
    for (const std::string& m : messages)
        err << m << "\n";
    if (!messages.empty()) {
        err << "vintrel levels: " << messages.size()
            << (messages.size() == 1 ? " error" : " errors") << " in " << failedFiles << " of "
            << files.size() << " files\n";
        return 1;
    }
    out << "vintrel levels: " << files.size() << (files.size() == 1 ? " file" : " files")
        << " checked, no errors\n";
    return 0;
}

Command LevelsCommand() {
    return {
        "levels", kCommandUsage,
        "check scenes, templates and data assets (all of content/ by default); --fix mends "
        "multiplier labels and names; generate drafts a new level that is known to be playable",
        [](std::span<const std::string> args) { return RunLevels(args, std::cout, std::cerr); }};
}

}  // namespace Vintrel::App

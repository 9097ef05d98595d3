/*
 * Parses build.json into an ordered list of scenes and a separate list of screens, then answers
 * lookups by index, name or path. Read settles the paths and gives each entry its file stem as a
 * provisional name. Lookups that need a name go through Named, which looks into the scene file on
 * first use, so they may open files, while PathAt and IndexOfPath do not. Problems is a separate
 * pass over the listed files that returns its findings as lines instead of throwing.
 */
#include "host/scenefile/BuildList.h"

#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/Json.h"
#include "host/scenefile/SceneFileError.h"

namespace Vintrel::Host {

// A fault in the document as a whole ends the read at once. Faults in single entries and keys are
// gathered and thrown together, so one attempt shows them all.
BuildList BuildList::Read(const std::filesystem::path& contentRoot,
                          std::string_view displayPrefix) {
    const std::string display = std::string(displayPrefix) + "build.json";
    const std::filesystem::path file = contentRoot / "build.json";
    if (!FileExists(file))
        throw SceneFileError({display + ": no build list"});
    std::string error;
    std::optional<Json> doc = ParseJson(ReadFile(file), error);
    if (!doc)
        throw SceneFileError({display + ": " + error});
    // The key is tested before it is looked up because operator[] on a non-const JSON object would
    // add a missing key as null.
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array())
        throw SceneFileError({display + ": expected {\"scenes\": [\"scenes/....json\", ...]}"});
    std::vector<std::string> errors;
    // Each entry's name is the scene file's "name" when it has one, else the file's stem.
    auto readEntries = [&](const Json& list, const char* what) {
        std::vector<BuildListEntry> out;
        for (const Json& s : list) {
            if (!s.is_string()) {
                errors.push_back(display + ": " + what + " " + std::to_string(out.size()) +
                                 ": expected a file path, got " + Quote(s));
                continue;
            }
            // "scenes/level1.json" starts out named "level1" with nameRead false, which tells
            // Named to look into the file later. The scene file itself is not touched here.
            out.push_back(
                {s.get<std::string>(), std::filesystem::path(s.get<std::string>()).stem(), false});
        }
        return out;
    };
    std::vector<BuildListEntry> entries = readEntries((*doc)["scenes"], "scene");
    std::vector<BuildListEntry> screens;
    if (doc->contains("screens")) {
        if ((*doc)["screens"].is_array())
            screens = readEntries((*doc)["screens"], "screen");
        else
            errors.push_back(display + ": \"screens\" must be a list of scene file paths, got " +
                             Quote((*doc)["screens"]));
    }
    // A misspelled key such as "screen" is refused, since its whole list would otherwise be
    // dropped without a word.
    for (const auto& [key, value] : doc->items()) {
        if (key != "scenes" && key != "screens")
            errors.push_back(display + ": unknown key \"" + key +
                             "\" (a build list has \"scenes\" and \"screens\")");
    }
    if (!errors.empty())
        throw SceneFileError(std::move(errors));
    BuildList list(std::move(entries), std::move(screens));
    // Named joins this root with an entry's path. A list made through the constructor has no root,
    // but its entries default to nameRead true and so are not looked up on disk.
    list.contentRoot_ = contentRoot;
    return list;
}

const BuildListEntry& BuildList::Named(BuildListEntry& e) const {
    if (e.nameRead)
        return e;
    // Set before the read, so a file that fails is not opened again by every later lookup.
    e.nameRead = true;
    // A scene that cannot be read, parsed or held (too large) keeps its stem here: its own
    // error shows when it is loaded or checked, and blocks only that scene.
    if (const std::optional<std::string> text = ReadContentFile(contentRoot_ / e.path)) {
        // Only the name is wanted here: the scene is read whole when it is loaded.
        if (std::optional<std::string> name = TopLevelString(*text, "name"); name && !name->empty())
            e.name = std::move(*name);
    }
    return e;
}

const std::vector<BuildListEntry>& BuildList::entries() const {
    // The whole list is handed out, so every outstanding name has to be read first: the first call
    // may open one file per scene.
    for (BuildListEntry& e : entries_)
        Named(e);
    return entries_;
}

const std::vector<BuildListEntry>& BuildList::screens() const {
    for (BuildListEntry& e : screens_)
        Named(e);
    return screens_;
}

std::vector<std::string> BuildList::Problems(const std::filesystem::path& contentRoot,
                                             std::string_view displayPrefix) const {
    const std::string display = std::string(displayPrefix) + "build.json";
    std::vector<std::string> out;
    if (entries_.empty())
        out.push_back(display + ": \"scenes\" names no scene, so there is nothing to play");
    auto check = [&](const BuildListEntry& e, const char* what, std::size_t i) {
        const std::string at =
            display + ": " + what + " " + std::to_string(i) + " ('" + e.path + "'): ";
        const std::filesystem::path file = contentRoot / e.path;
        // With an error_code a failed query gives false instead of throwing, so one bad path does
        // not end the pass over the others.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            out.push_back(display + ": no scene file '" + e.path + "'");
            return;
        }
        if (!std::filesystem::is_regular_file(file, ec)) {
            out.push_back(at + "not a file");
            return;
        }
        if (ContentFileTooLarge(file))
            return;  // the scene's own check says so
        std::string text, error;
        // A file that exists but cannot be read becomes one line of the result, and the remaining
        // entries are still checked.
        try {
            text = ReadFile(file);
        } catch (const std::exception& x) {
            out.push_back(at + x.what());
            return;
        }
        const std::optional<Json> doc = ParseJson(text, error);
        if (!doc)
            return;  // the scene's own check names what is wrong
        // A file with both "type" and "objects" passes as a scene; only "type" without "objects"
        // marks a data asset.
        if (doc->is_object() && doc->contains("template"))
            out.push_back(at + "a template, not a scene");
        else if (doc->is_object() && doc->contains("type") && !doc->contains("objects"))
            out.push_back(at + "a data asset, not a scene");
    };
    for (std::size_t i = 0; i < entries_.size(); ++i)
        check(entries_[i], "scene", i);
    for (std::size_t i = 0; i < screens_.size(); ++i)
        check(screens_[i], "screen", i);
    return out;
}

const BuildListEntry* BuildList::At(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    // Points into entries_, which no method grows or shrinks, so the pointer holds as long as the
    // list lives and is not assigned to.
    return &Named(entries_[static_cast<std::size_t>(buildIndex)]);
}

const std::string* BuildList::PathAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)].path;
}

int BuildList::IndexOfName(std::string_view name) const {
    // Files are opened in list order only up to the match. When two scenes share a name, the lower
    // index wins.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (Named(entries_[i]).name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const BuildListEntry* BuildList::FindScreen(std::string_view name) const {
    for (BuildListEntry& e : screens_) {
        if (Named(e).name == name)
            return &e;
    }
    return nullptr;
}

int BuildList::IndexOfPath(std::string_view path) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Paths are compared as text, so "./scenes/a.json" does not match an entry written
        // "scenes/a.json".
        if (entries_[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Vintrel::Host

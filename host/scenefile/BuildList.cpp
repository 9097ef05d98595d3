#include "host/scenefile/BuildList.h"

#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/Json.h"
#include "host/scenefile/SceneFileError.h"

namespace Vintrel::Host {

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
            BuildListEntry e{s.get<std::string>(),
                             std::filesystem::path(s.get<std::string>()).stem()};
            // A file too large to load keeps its stem; loading it says what is wrong.
            if (FileExists(contentRoot / e.path) && !ContentFileTooLarge(contentRoot / e.path)) {
                std::string ignored;
                std::optional<Json> scene = ParseJson(ReadFile(contentRoot / e.path), ignored);
                if (scene && scene->is_object() && scene->contains("name") &&
                    (*scene)["name"].is_string() && !(*scene)["name"].get<std::string>().empty())
                    e.name = (*scene)["name"].get<std::string>();
            }
            out.push_back(std::move(e));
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
    for (const auto& [key, value] : doc->items()) {
        if (key != "scenes" && key != "screens")
            errors.push_back(display + ": unknown key \"" + key +
                             "\" (a build list has \"scenes\" and \"screens\")");
    }
    if (!errors.empty())
        throw SceneFileError(std::move(errors));
    return BuildList(std::move(entries), std::move(screens));
}

const BuildListEntry* BuildList::At(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)];
}

int BuildList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const BuildListEntry* BuildList::FindScreen(std::string_view name) const {
    for (const BuildListEntry& e : screens_) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

int BuildList::IndexOfPath(std::string_view path) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Vintrel::Host

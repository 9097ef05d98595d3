#pragma once
// The build list: the scenes of the game in order (content/build.json,
// {"scenes": ["scenes/startup.json", "scenes/level1.json"], "screens": ["scenes/main-menu.json"]});
// a scene's build index is its position, its name the file's "name" or else the file's stem.
// Screens (menus) are loaded by name only: they have no build index, so they never count as
// levels in the level order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vintrel::Host {

struct BuildListEntry {
    std::string path;  // content-relative
    std::string name;
    // False while the name is still the stem and the file's own "name" is not yet read.
    bool nameRead = true;
};

class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<BuildListEntry> entries,
                       std::vector<BuildListEntry> screens = {})
        : entries_(std::move(entries)), screens_(std::move(screens)) {}

    // Reads content/build.json. Throws SceneFileError naming the file when it is missing or
    // malformed. The names of its scenes are read from their files when first asked for (a
    // scene file that is missing or broken keeps its stem; its own error shows when it is
    // loaded or checked), each file once: a run opens only the scenes it names or looks up.
    // So even the const lookups below change the list: one thread at a time.
    static BuildList Read(const std::filesystem::path& contentRoot,
                          std::string_view displayPrefix = "content/");

    // What keeps the list from being played, one line each: no scenes at all, an entry that
    // is missing, a directory, unreadable, a template or a data asset.
    std::vector<std::string> Problems(const std::filesystem::path& contentRoot,
                                      std::string_view displayPrefix = "content/") const;

    int count() const { return static_cast<int>(entries_.size()); }
    const BuildListEntry* At(int buildIndex) const;
    // The scene's file without reading its name; nullptr when there is no such index.
    const std::string* PathAt(int buildIndex) const;
    // -1 when no scene has that name.
    int IndexOfName(std::string_view name) const;
    // -1 when the path is not in the list.
    int IndexOfPath(std::string_view path) const;
    const std::vector<BuildListEntry>& entries() const;

    // A screen by name, or nullptr.
    const BuildListEntry* FindScreen(std::string_view name) const;
    const std::vector<BuildListEntry>& screens() const;

private:
    const BuildListEntry& Named(BuildListEntry& entry) const;

    // Mutable for the names read on first use.
    mutable std::vector<BuildListEntry> entries_;
    mutable std::vector<BuildListEntry> screens_;
    std::filesystem::path contentRoot_;  // where names not yet read are read from
};

}  // namespace Vintrel::Host

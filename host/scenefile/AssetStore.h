#pragma once
// AssetStore: the world's shared assets, each loaded once per path and handed out as Ref<T>.
// Data assets are JSON files {"type": "Registered.Name", "fields": {...}} checked like
// component fields; other kinds (meshes, sprites, sounds, ...) come from loaders registered
// per asset type or per file extension. "builtin:NAME" paths name generated assets.
//
//     store.AddLoader<Mesh>([](const AssetSource& s) { return LoadMesh(s); });
//     store.AddLoader<Sprite>(".png", [](const AssetSource& s) { return LoadSprite(s.file); });
//     Ref<Mesh> cone = store.Load<Mesh>("builtin:cone");

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/Asset.h"
#include "host/Description.h"
#include "host/WorldService.h"
#include "host/scenefile/SceneFileError.h"

namespace Vintrel::Host {

class AssetStore;

// The kind of file an asset type is read from, so that a field given a file of another kind
// says so by name ("'sprites/coin.png' is a sprite (.png); the field expects a sound (.wav)").
struct AssetKind {
    std::string noun;                     // "a sound"
    std::vector<std::string> extensions;  // with the dot: ".wav"
    std::string signature;                // the bytes every such file starts with, or ""
};

// A field given a file of the wrong kind; the message names the path, what the file is and
// what the field expects, without a file prefix.
class WrongAssetKind : public SceneFileError {
public:
    explicit WrongAssetKind(std::string message) : SceneFileError({std::move(message)}) {}
};

// What a loader is asked to load.
struct AssetSource {
    std::string path;            // as referenced: "sprites/cone.png" or "builtin:cone"
    std::filesystem::path file;  // the file in the content folder; empty for built-ins
    std::string builtinName;     // "cone" for "builtin:cone", else ""
    AssetStore& store;           // for assets made of other assets
    // The file's content when the store has already read it (to look at its first bytes),
    // else null: the loader reads `file` itself.
    const std::string* bytes = nullptr;
};

class AssetStore : public WorldService {
public:
    template <class T>
    using Loader = std::function<std::unique_ptr<T>(const AssetSource&)>;

    // `displayPrefix` is put before content paths in messages ("content/").
    AssetStore(const ComponentRegistry& registry, std::filesystem::path contentRoot,
               std::string displayPrefix = "content/");

    // A loader for every asset of type T (and the built-ins of that type). A loader that
    // cannot load throws; its message is reported with the path.
    template <class T>
    void AddLoader(Loader<T> load) {
        static_assert(std::is_base_of_v<Asset, T>);
        typeLoaders_[std::type_index(typeid(T))] = Wrap(std::move(load));
    }
    // A loader for files with the extension (".png"), whatever type the field wants.
    template <class T>
    void AddLoader(std::string extension, Loader<T> load) {
        static_assert(std::is_base_of_v<Asset, T>);
        extensionLoaders_[std::move(extension)] = Wrap(std::move(load));
    }

    // The kind of file assets of type T come from (a data asset type's is its registered name
    // and ".json" without this).
    template <class T>
    void AddKind(AssetKind kind) {
        static_assert(std::is_base_of_v<Asset, T>);
        kinds_[std::type_index(typeid(T))] = std::move(kind);
    }

    // The asset at `path`, loading it on first use. Throws SceneFileError with every message
    // when it cannot be loaded, WrongAssetKind when the file or the asset is not a T.
    template <class T>
    Ref<T> Load(std::string_view path) {
        Asset& a = Load(path, std::type_index(typeid(T)),
                        [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
        return Ref<T>(dynamic_cast<T*>(&a));
    }
    Asset& Load(std::string_view path, std::type_index wanted,
                const std::function<bool(const Object*)>& accepts);

    // "" when a field of type `type` may refer to `path` (loading it), else the reason.
    std::string Check(std::string_view path, const TypeDesc& type);
    // Every message of a data asset file (empty when it is good): its fields, then the content
    // rules of its type (AssetTypeDesc::check). Loads it when its fields are good.
    std::vector<std::string> CheckFile(std::string_view path);

    // What the file at `path` is, by its extension and, for a JSON file, its top-level keys:
    // "a sprite (.png)", "a scene", "a template", "a data asset of type \"Store.Item\"", "a
    // '.txt' file".
    std::string KindOf(std::string_view path) const;
    // What a field of asset type `wanted` takes: "a sound (.wav)", "a data asset of type
    // \"Store.Item\" (.json)".
    std::string KindWanted(std::type_index wanted) const;
    // "" when the file at `path` may hold an asset of type `wanted` (or nothing is known about
    // the type), else the WrongAssetKind message. Decided by the extension, then by the
    // signature at the start of the file where the kind has one.
    std::string WrongKind(std::string_view path, std::type_index wanted) const;

    bool IsLoaded(std::string_view path) const { return assets_.contains(path); }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    std::string Display(std::string_view path) const;

private:
    using AnyLoader = std::function<std::unique_ptr<Asset>(const AssetSource&)>;
    template <class T>
    static AnyLoader Wrap(Loader<T> load) {
        return [load = std::move(load)](const AssetSource& s) -> std::unique_ptr<Asset> {
            return load(s);
        };
    }
    std::string WrongKind(std::string_view path, std::type_index wanted,
                          const std::string* bytes) const;
    // The content of a file that a loader will read, read once here; nullopt for built-ins,
    // data assets and files that cannot be read whole (the loader then says why).
    std::optional<std::string> ReadForLoader(const std::string& path, std::type_index wanted) const;
    std::unique_ptr<Asset> LoadNew(const std::string& path, std::type_index wanted,
                                   const std::string* bytes);
    std::unique_ptr<Asset> LoadDataAsset(const std::string& path);

    const ComponentRegistry& registry_;
    std::filesystem::path contentRoot_;
    std::string displayPrefix_;
    std::unordered_map<std::type_index, AnyLoader> typeLoaders_;
    std::unordered_map<std::string, AnyLoader> extensionLoaders_;
    std::unordered_map<std::type_index, AssetKind> kinds_;
    // Found by the path as it is referenced, without a copy of it.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>{}(path);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<Asset>, PathHash, std::equal_to<>> assets_;
    std::unordered_set<std::string> loading_;  // to refuse assets that contain themselves
};

}  // namespace Vintrel::Host

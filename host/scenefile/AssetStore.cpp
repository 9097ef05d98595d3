#include "host/scenefile/AssetStore.h"

#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/FieldValues.h"
#include "host/scenefile/Json.h"

namespace Vintrel::Host {
namespace {

constexpr std::string_view kBuiltin = "builtin:";

}  // namespace

AssetStore::AssetStore(const ComponentRegistry& registry, std::filesystem::path contentRoot,
                       std::string displayPrefix)
    : registry_(registry),
      contentRoot_(std::move(contentRoot)),
      displayPrefix_(std::move(displayPrefix)) {}

std::string AssetStore::Display(std::string_view path) const {
    if (path.starts_with(kBuiltin) || std::filesystem::path(path).is_absolute())
        return std::string(path);
    return displayPrefix_ + std::string(path);
}

Asset& AssetStore::Load(std::string_view pathView, std::type_index wanted,
                        const std::function<bool(const Object*)>& accepts) {
    const std::string path(pathView);
    auto it = assets_.find(path);
    if (it == assets_.end()) {
        if (loading_.contains(path))
            throw SceneFileError({Display(path) + ": the asset refers to itself"});
        loading_.insert(path);
        std::unique_ptr<Asset> loaded;
        try {
            loaded = LoadNew(path, wanted);
        } catch (...) {
            loading_.erase(path);
            throw;
        }
        loading_.erase(path);
        loaded->SetAssetPath(path);
        it = assets_.emplace(path, std::move(loaded)).first;
    }
    if (accepts && !accepts(it->second.get())) {
        throw SceneFileError({Display(path) + ": the asset is not of the type the field wants (" +
                              std::string(wanted.name()) + ")"});
    }
    return *it->second;
}

std::unique_ptr<Asset> AssetStore::LoadNew(const std::string& path, std::type_index wanted) {
    const bool builtin = path.starts_with(kBuiltin);
    AssetSource source{path, builtin ? std::filesystem::path() : contentRoot_ / path,
                       builtin ? path.substr(kBuiltin.size()) : std::string(), *this};
    const std::string extension = builtin ? "" : source.file.extension().string();
    if (!builtin && extension == ".json" && !typeLoaders_.contains(wanted))
        return LoadDataAsset(path);
    if (!builtin && !FileExists(source.file))
        throw SceneFileError({Display(path) + ": no such asset file"});
    AnyLoader* loader = nullptr;
    if (auto t = typeLoaders_.find(wanted); t != typeLoaders_.end())
        loader = &t->second;
    else if (auto e = extensionLoaders_.find(extension); !builtin && e != extensionLoaders_.end())
        loader = &e->second;
    if (!loader) {
        throw SceneFileError(
            {Display(path) + (builtin ? ": no built-in asset of this kind"
                                      : ": no loader for '" + extension + "' files")});
    }
    std::unique_ptr<Asset> asset;
    try {
        asset = (*loader)(source);
    } catch (const SceneFileError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneFileError({Display(path) + ": " + e.what()});
    }
    if (!asset)
        throw SceneFileError(
            {Display(path) + ": no such " + (builtin ? "built-in asset" : "asset")});
    return asset;
}

std::unique_ptr<Asset> AssetStore::LoadDataAsset(const std::string& path) {
    const std::string display = Display(path);
    const std::filesystem::path file = contentRoot_ / path;
    if (!FileExists(file))
        throw SceneFileError({display + ": no such asset file"});
    if (const auto tooLarge = ContentFileTooLarge(file))
        throw SceneFileError({display + ": " + *tooLarge});
    std::string error;
    std::optional<Json> doc = ParseJson(ReadFile(file), error);
    if (!doc)
        throw SceneFileError({display + ": " + error});
    std::vector<std::string> errors;
    if (!doc->is_object())
        throw SceneFileError({display + ": expected an object with \"type\" and \"fields\""});
    for (const auto& [key, value] : doc->items()) {
        if (key != "type" && key != "fields")
            errors.push_back(display + ": unknown key '" + key +
                             "' (a data asset has \"type\" "
                             "and \"fields\")");
    }
    const AssetTypeDesc* type = nullptr;
    if (!doc->contains("type") || !(*doc)["type"].is_string()) {
        errors.push_back(display + ": a data asset needs a \"type\"");
    } else if (type = registry_.FindAsset((*doc)["type"].get<std::string>()); !type) {
        errors.push_back(display + ": unknown asset type '" + (*doc)["type"].get<std::string>() +
                         "'");
    }
    static const Json kNoFields = Json::object();
    const Json& fields = doc->contains("fields") ? (*doc)["fields"] : kNoFields;
    if (type) {
        CheckContext check{registry_, errors, display + ": asset '" + type->name + "'"};
        check.checkAsset = [this](const std::string& p, const TypeDesc& t) { return Check(p, t); };
        CheckFields(type->fields, fields, check);
    }
    if (!errors.empty())
        throw SceneFileError(std::move(errors));
    std::unique_ptr<DataAsset> asset = type->create();
    ApplyContext apply{registry_};
    apply.asset = [this](const std::string& p, const TypeDesc& t) -> Asset* {
        return &Load(p, t.target, t.accepts);
    };
    ApplyFields(type->fields, fields, asset.get(), apply);
    asset->OnLoaded();
    return asset;
}

std::string AssetStore::Check(std::string_view path, const TypeDesc& type) {
    try {
        Load(path, type.target, type.accepts);
        return "";
    } catch (const SceneFileError& e) {
        const auto& m = e.messages();
        std::string why = "asset '" + std::string(path) + "' did not load: " + m.front();
        if (m.size() > 1)
            why += " (and " + std::to_string(m.size() - 1) + " more)";
        return why;
    }
}

std::vector<std::string> AssetStore::CheckFile(std::string_view path) {
    const Asset* asset = nullptr;
    try {
        asset = &Load(path, std::type_index(typeid(Asset)), {});
    } catch (const SceneFileError& e) {
        return e.messages();
    }
    std::vector<std::string> messages;
    const auto* data = dynamic_cast<const DataAsset*>(asset);
    const AssetTypeDesc* type =
        data ? registry_.FindAsset(std::type_index(typeid(*data))) : nullptr;
    if (type && type->check) {
        for (std::string& m : type->check(*data))
            messages.push_back(Display(path) + ": " + m);
    }
    return messages;
}

}  // namespace Vintrel::Host

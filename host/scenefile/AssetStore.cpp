/*
 * Turns an asset path into one shared object, loading it on first use and answering later requests
 * from a cache. Load is the centre: on a miss it reads the bytes, compares the file's kind with
 * the wanted type, then has LoadNew pick the data asset reader or a registered loader. Data assets
 * and loaders may call back into the store for the assets they refer to, so loads nest, and the
 * set of paths being loaded stops a cycle. Failures travel as SceneFileError; Check and CheckFile
 * turn them into messages.
 */
#include "host/scenefile/AssetStore.h"

#include <algorithm>
#include <fstream>

#include "host/TypeName.h"
#include "host/platform/Files.h"
#include "host/scenefile/ContentLimits.h"
#include "host/scenefile/FieldValues.h"
#include "host/scenefile/Json.h"

namespace Vintrel::Host {
namespace {

constexpr std::string_view kBuiltin = "builtin:";

// With the dot and in the file's own case: "a/b.png" gives ".png", while ".PNG" is a different
// extension to the comparisons and lookups here.
std::string Extension(std::string_view path) {
    return std::filesystem::path(path).extension().string();
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The first bytes of the file; "" when it cannot be read.
std::string Head(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    // A file shorter than n makes the read fail, but gcount still tells what arrived, so a 5-byte
    // file gives 5 bytes and not n with trailing zeros.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

}  // namespace

AssetStore::AssetStore(const ComponentRegistry& registry, std::filesystem::path contentRoot,
                       std::string displayPrefix)
    : registry_(registry),
      contentRoot_(std::move(contentRoot)),
      displayPrefix_(std::move(displayPrefix)) {}

// Built-ins have no place in the content folder, and joining an absolute path to the content root
// yields that path alone, so the prefix would be false for both.
std::string AssetStore::Display(std::string_view path) const {
    if (path.starts_with(kBuiltin) || std::filesystem::path(path).is_absolute())
        return std::string(path);
    return displayPrefix_ + std::string(path);
}

// The cache key is the path as written, without the wanted type. A second request for another type
// therefore gets the same object, and `accepts` decides whether it fits; an empty `accepts` takes
// whatever was loaded.
Asset& AssetStore::Load(std::string_view pathView, std::type_index wanted,
                        const std::function<bool(const Object*)>& accepts) {
    auto it = assets_.find(pathView);
    if (it == assets_.end()) {
        const std::string path(pathView);
        // Read once: the kind check looks at the first bytes, the loader takes them all.
        const std::optional<std::string> bytes = ReadForLoader(path, wanted);
        if (std::string why = WrongKind(path, wanted, bytes ? &*bytes : nullptr); !why.empty())
            throw WrongAssetKind(std::move(why));
        // An asset enters the cache after it is complete, so if A refers to B and B back to A, the
        // inner Load of A misses the cache and lands here instead of recursing without end.
        if (loading_.contains(path))
            throw SceneFileError({Display(path) + ": the asset refers to itself"});
        loading_.insert(path);
        std::unique_ptr<Asset> loaded;
        try {
            loaded = LoadNew(path, wanted, bytes ? &*bytes : nullptr);
        } catch (...) {
            // Without this, the next Load of a path that failed once would be told that the asset
            // refers to itself, hiding the real reason.
            loading_.erase(path);
            throw;
        }
        loading_.erase(path);
        loaded->SetAssetPath(path);
        // Nested loads may have inserted into the map and rehashed it, so the iterator from the
        // search above is replaced. The assets themselves stay put, being held by pointer.
        it = assets_.emplace(path, std::move(loaded)).first;
    }
    // Runs for cached and new assets alike; a new one that is refused stays cached under its path.
    // The file's kind gives the first explanation, the object's actual type the second.
    if (accepts && !accepts(it->second.get())) {
        const std::string path(pathView);
        // Read once: the kind check looks at the first bytes, the loader takes them all.
        const std::optional<std::string> bytes = ReadForLoader(path, wanted);
        if (std::string why = WrongKind(path, wanted, bytes ? &*bytes : nullptr); !why.empty())
            throw WrongAssetKind(std::move(why));
        const Asset& got = *it->second;
        std::string is = KindOf(path);
        if (auto k = kinds_.find(std::type_index(typeid(got))); k != kinds_.end())
            is = k->second.noun;
        else if (const AssetTypeDesc* t = registry_.FindAsset(std::type_index(typeid(got))))
            is = "a data asset of type \"" + t->name + "\"";
        throw WrongAssetKind("'" + path + "' is " + is + "; the field expects " +
                             KindWanted(wanted));
    }
    return *it->second;
}

std::optional<std::string> AssetStore::ReadForLoader(const std::string& path,
                                                     std::type_index wanted) const {
    // The same test as in LoadNew: such a .json file goes to LoadDataAsset, which reads it itself,
    // so reading it here would be wasted.
    if (path.starts_with(kBuiltin) ||
        (Extension(path) == ".json" && !typeLoaders_.contains(wanted)))
        return std::nullopt;
    return ReadContentFile(contentRoot_ / path);
}

// `bytes` belongs to the calling Load and lasts until the loader returns; a loader that needs the
// content longer has to copy it.
std::unique_ptr<Asset> AssetStore::LoadNew(const std::string& path, std::type_index wanted,
                                           const std::string* bytes) {
    const bool builtin = path.starts_with(kBuiltin);
    AssetSource source{path, builtin ? std::filesystem::path() : contentRoot_ / path,
                       builtin ? path.substr(kBuiltin.size()) : std::string(), *this, bytes};
    const std::string extension = builtin ? "" : source.file.extension().string();
    if (!builtin && extension == ".json" && !typeLoaders_.contains(wanted))
        return LoadDataAsset(path);
    if (!builtin && !bytes && !FileExists(source.file))
        throw SceneFileError({Display(path) + ": no such asset file"});
    // A loader for the wanted type wins over one for the extension. Built-ins have no extension,
    // so a type loader is their one source.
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
        // Already holds finished messages, perhaps from an asset loaded inside this one, so it
        // passes unchanged; other exceptions get the path put in front.
        throw;
    } catch (const std::exception& e) {
        throw SceneFileError({Display(path) + ": " + e.what()});
    }
    // Load uses the result without a test, and the cache relies on holding no null.
    if (!asset)
        throw SceneFileError(
            {Display(path) + ": no such " + (builtin ? "built-in asset" : "asset")});
    return asset;
}

// Works in two passes: the first collects every complaint about keys, type and fields and throws
// them together, the second builds the object from fields that passed.
std::unique_ptr<Asset> AssetStore::LoadDataAsset(const std::string& path) {
    const std::string display = Display(path);
    const std::filesystem::path file = contentRoot_ / path;
    std::optional<std::string> text = ReadContentFile(file);
    if (!text) {
        if (!FileExists(file))
            throw SceneFileError({display + ": no such asset file"});
        if (const auto tooLarge = ContentFileTooLarge(file))
            throw SceneFileError({display + ": " + *tooLarge});
        text = ReadFile(file);
    }
    std::string error;
    std::optional<Json> doc = ParseJson(*text, error);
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
    // Each branch that leaves this null also adds an error, so the throw below is reached before
    // `type` is used to create the asset.
    const AssetTypeDesc* type = nullptr;
    if (!doc->contains("type") || !(*doc)["type"].is_string()) {
        errors.push_back(display + ": a data asset needs a \"type\"");
    } else if (type = registry_.FindAsset((*doc)["type"].get<std::string>()); !type) {
        errors.push_back(display + ": unknown asset type '" + (*doc)["type"].get<std::string>() +
                         "'");
    }
    // Static so that the reference below can bind to it; a file without "fields" is checked as if
    // it had an empty object there.
    static const Json kNoFields = Json::object();
    const Json& fields = doc->contains("fields") ? (*doc)["fields"] : kNoFields;
    if (type) {
        CheckContext check{registry_, errors, display + ": asset '" + type->name + "'"};
        // Check loads the referenced asset, so one that passes is already cached when the second
        // pass asks for it.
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
    // Called once the fields are applied, but before Load sets the asset path and puts the asset
    // in the cache.
    asset->OnLoaded();
    return asset;
}

std::string AssetStore::KindOf(std::string_view path) const {
    if (path.starts_with(kBuiltin))
        return "a built-in asset";
    const std::string extension = Extension(path);
    if (extension == ".json") {
        const std::filesystem::path file = contentRoot_ / path;
        try {
            std::string error;
            if (FileExists(file) && !ContentFileTooLarge(file)) {
                if (const std::optional<Json> doc = ParseJson(ReadFile(file), error))
                    return ContentKindOf(*doc);
            }
        } catch (const std::exception&) {
            // Unreadable: said as a JSON file; loading it says why.
        }
        return "a JSON file";
    }
    for (const auto& [type, kind] : kinds_) {
        if (Has(kind.extensions, extension))
            return kind.noun + " (" + extension + ")";
    }
    return extension.empty() ? "a file without an extension" : "a '" + extension + "' file";
}

std::string AssetStore::KindWanted(std::type_index wanted) const {
    if (auto k = kinds_.find(wanted); k != kinds_.end()) {
        std::string extensions;
        for (const std::string& e : k->second.extensions)
            extensions += (extensions.empty() ? "" : " or ") + e;
        // With the extensions ".wav" and ".ogg" and the noun "a sound" this reads "a sound (.wav
        // or .ogg)".
        return k->second.noun + " (" + extensions + ")";
    }
    if (const AssetTypeDesc* t = registry_.FindAsset(wanted))
        return "a data asset of type \"" + t->name + "\" (.json)";
    return "a '" + ReadableTypeName(wanted) + "'";
}

std::string AssetStore::WrongKind(std::string_view path, std::type_index wanted) const {
    return WrongKind(path, wanted, nullptr);
}

std::string AssetStore::WrongKind(std::string_view path, std::type_index wanted,
                                  const std::string* bytes) const {
    if (path.starts_with(kBuiltin))
        return "";
    const auto mismatch = [&](const std::string& is) {
        return "'" + std::string(path) + "' " + is + "; the field expects " + KindWanted(wanted);
    };
    const std::string extension = Extension(path);
    const auto k = kinds_.find(wanted);
    if (k == kinds_.end()) {
        // A registered data asset type without a kind of its own takes .json files; a type known
        // in neither place is let through.
        if (registry_.FindAsset(wanted) && extension != ".json")
            return mismatch("is " + KindOf(path));
        return "";
    }
    const AssetKind& kind = k->second;
    if (!Has(kind.extensions, extension))
        return mismatch("is " + KindOf(path));
    if (kind.signature.empty())
        return "";
    // Named right: the first bytes tell a file of another kind under that name.
    const std::string head = bytes ? bytes->substr(0, 16) : Head(contentRoot_ / path, 16);
    if (head.empty() || head.starts_with(kind.signature))
        return "";  // a missing or short file: the loader says what is wrong
    // A kind that has a signature needs at least one extension, because the message takes the
    // first.
    for (const auto& [type, other] : kinds_) {
        if (!other.signature.empty() && head.starts_with(other.signature))
            return mismatch("holds " + other.noun + " (it starts as a " + other.extensions.front() +
                            " file does)");
    }
    if (const std::size_t first = head.find_first_not_of(" \t\r\n");
        first != std::string::npos && head[first] == '{')
        return mismatch("holds JSON text");
    // Unrecognised content under the right extension is not refused here; the loader decides about
    // it.
    return "";
}

std::string AssetStore::Check(std::string_view path, const TypeDesc& type) {
    try {
        Load(path, type.target, type.accepts);
        return "";
    } catch (const WrongAssetKind& e) {
        // Caught ahead of its base class because its message already names the path and both
        // kinds, and needs no "did not load" around it.
        return e.messages().front();
    } catch (const SceneFileError& e) {
        const auto& m = e.messages();
        std::string why = "asset '" + std::string(path) + "' did not load: " + m.front();
        // Three messages become the first one followed by "(and 2 more)".
        if (m.size() > 1)
            why += " (and " + std::to_string(m.size() - 1) + " more)";
        return why;
    }
}

std::vector<std::string> AssetStore::CheckFile(std::string_view path) {
    const Asset* asset = nullptr;
    try {
        // Asking for the base type with no `accepts` skips the test of the result's type. A path
        // loaded earlier is judged by the cached object, not by reading the file again.
        asset = &Load(path, std::type_index(typeid(Asset)), {});
    } catch (const SceneFileError& e) {
        return e.messages();
    }
    std::vector<std::string> messages;
    const auto* data = dynamic_cast<const DataAsset*>(asset);
    // Looked up by the object's actual type, since the request named just the base; an asset that
    // is not a data asset has no content rules and gives no messages.
    const AssetTypeDesc* type =
        data ? registry_.FindAsset(std::type_index(typeid(*data))) : nullptr;
    if (type && type->check) {
        for (std::string& m : type->check(*data))
            messages.push_back(Display(path) + ": " + m);
    }
    return messages;
}

}  // namespace Vintrel::Host

#pragma once
// Assets: shared data loaded from content files (meshes, materials, sprites, audio clips,
// animation clips, and data assets such as catalogues and dialogue graphs). Components refer
// to them with Ref<SomeAsset> fields; an AssetStore service loads each file once.

#include <string>

#include "host/Ref.h"

namespace Vintrel::Host {

class Asset : public Object {
public:
    // Path of the file it came from, relative to the content folder ("sprites/cone.png"), or a
    // built-in name ("builtin:cone").
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }
    // The asset's own name: its file's stem ("store/Cherry.json" gives "Cherry"), or the name
    // of a built-in ("builtin:cone" gives "cone").
    std::string name() const {
        std::string n = assetPath_.substr(assetPath_.find_last_of("/:") + 1);
        if (const auto dot = n.find_last_of('.'); dot != std::string::npos && dot > 0)
            n.erase(dot);
        return n;
    }

private:
    std::string assetPath_;
};

// A data asset: an editor-authored record with described fields, stored as a JSON file whose
// "type" names its registered type.
class DataAsset : public Asset {
public:
    // Called once the loader has applied every field, before anyone else sees the asset: the
    // place to build what is derived from the fields (an index by name).
    virtual void OnLoaded() {}
};

}  // namespace Vintrel::Host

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

private:
    std::string assetPath_;
};

// A data asset: an editor-authored record with described fields, stored as a JSON file whose
// "type" names its registered type.
class DataAsset : public Asset {};

}  // namespace Vintrel::Host

#pragma once
// Material asset: how a renderer colours its mesh. Stored as a JSON file (".material"):
//     { "color": [1, 0.8, 0.2, 1], "texture": "sprites/belt.png" }
// Both keys are optional; the colour defaults to white, RGB without alpha means opaque.

#include <memory>
#include <string>
#include <string_view>

#include "core/Color.h"
#include "host/Asset.h"
#include "host/input/Vector2.h"
#include "host/media/Sprite.h"

namespace Vintrel::Host {

class Material final : public Asset {
public:
    Color color = Color::White();
    // Path of the main texture as written in the file; the asset store may resolve it into
    // `mainTexture`. The front end draws whichever is set, the reference first.
    std::string texturePath;
    Ref<Sprite> mainTexture;
    Vector2 mainTextureOffset;  // added to the mesh's texture coordinates

    std::unique_ptr<Material> Copy() const;
    // Throws std::runtime_error naming the path and the key that is wrong.
    static std::unique_ptr<Material> Load(const std::string& path, std::string_view bytes);
};

}  // namespace Vintrel::Host

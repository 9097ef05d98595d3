/*
 * Makes a sprite from a PNG's header alone; a refused header throws before any sprite is created.
 */
#include "host/media/Sprite.h"

#include "host/media/Picture.h"

namespace Vintrel::Host {

std::unique_ptr<Sprite> Sprite::Load(const std::string& path, std::string_view bytes) {
    const PictureSize size = ReadPngHeader(bytes, path);
    auto sprite = std::make_unique<Sprite>();
    sprite->SetAssetPath(path);
    sprite->width = size.width;
    sprite->height = size.height;
    return sprite;
}

}  // namespace Vintrel::Host

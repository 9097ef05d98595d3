#pragma once
// Sprite asset: a PNG picture shown by interface images or used as a material's texture. The
// host keeps its size; the front end decodes the pixels from the same file.

#include <memory>
#include <string>
#include <string_view>

#include "host/Asset.h"

namespace Vintrel::Host {

class Sprite final : public Asset {
public:
    int width = 0, height = 0;  // pixels

    // Reads the size from the PNG header (ReadPngHeader); throws std::runtime_error naming the
    // path.
    static std::unique_ptr<Sprite> Load(const std::string& path, std::string_view bytes);
};

}  // namespace Vintrel::Host

#include "host/media/Sprite.h"

#include <stdexcept>

namespace Vintrel::Host {

namespace {
std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
}  // namespace

std::unique_ptr<Sprite> Sprite::Load(const std::string& path, std::string_view bytes) {
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR")
        throw std::runtime_error(path + ": not a PNG picture");
    auto sprite = std::make_unique<Sprite>();
    sprite->SetAssetPath(path);
    const std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) {
        throw std::runtime_error(path + ": picture size " + std::to_string(w) + "x" +
                                 std::to_string(h) + " is out of range");
    }
    sprite->width = static_cast<int>(w);
    sprite->height = static_cast<int>(h);
    return sprite;
}

}  // namespace Vintrel::Host

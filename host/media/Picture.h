#pragma once
// The one reader of picture files, through stb_image: the host checks a sprite's PNG header
// with it, and the front end decodes textures with it. Only PNG is compiled in: sprites and
// textures are PNG files.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Vintrel::Host {

// Pictures wider or taller than this are refused: no phone texture is.
inline constexpr int kMaxPictureSide = 1 << 15;

struct PictureSize {
    int width = 0, height = 0;  // pixels
};

// The size from a PNG file's header, without decoding the pixels. Throws std::runtime_error
// "NAME: what is wrong" for a file that is not a PNG, a header stb_image refuses, or a size out
// of range.
PictureSize ReadPngHeader(std::string_view bytes, std::string_view name);

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows from the top
};

// The pixels of a PNG file. Throws std::runtime_error naming the file and stb_image's
// reason.
Picture DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace Vintrel::Host

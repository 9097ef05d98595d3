/*
 * Wraps stb_image, whose function bodies are compiled here, and turns its failures into exceptions
 * that start with the file's name. One path reads only the size from the header, the other decodes
 * all pixels. Both refuse input longer than INT_MAX first, because stb_image takes lengths as int.
 */
#include "host/media/Picture.h"

#include <climits>
#include <stdexcept>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// The same value as `kMaxPictureSide`, 32768; change the two together, or the decoder and the
// header check will accept different sizes.
#define STBI_MAX_DIMENSIONS (1 << 15)
#include <stb/stb_image.h>

namespace Vintrel::Host {
namespace {

std::runtime_error Fail(std::string_view name, const std::string& what) {
    return std::runtime_error(std::string(name) + ": " + what);
}

const stbi_uc* Data(std::string_view bytes) {
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

}  // namespace

PictureSize ReadPngHeader(std::string_view bytes, std::string_view name) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature))
        throw Fail(name, "not a PNG picture (no PNG signature)");
    if (bytes.size() > INT_MAX)
        throw Fail(name, "the file is too large for a picture");
    PictureSize size;
    int channels = 0;
    if (!stbi_info_from_memory(Data(bytes), static_cast<int>(bytes.size()), &size.width,
                               &size.height, &channels)) {
        // The info call ends on a generic "unknown image type"; the decoder, which stops at the
        // same header, keeps the reason.
        int w = 0, h = 0;
        // Run only for its failure reason; pixels it may still return are freed at once.
        stbi_uc* pixels = stbi_load_from_memory(Data(bytes), static_cast<int>(bytes.size()), &w, &h,
                                                &channels, 4);
        stbi_image_free(pixels);
        const std::string why = pixels ? "unknown image type" : stbi_failure_reason();
        if (why == "too large")
            throw Fail(name, "the picture is too large to decode");
        throw Fail(name, "a broken PNG header (" + why + ")");
    }
    // Catches any size that stb_image let through but that falls outside 1 to `kMaxPictureSide`.
    if (size.width < 1 || size.height < 1 || size.width > kMaxPictureSide ||
        size.height > kMaxPictureSide) {
        throw Fail(name, "picture size " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " is out of range");
    }
    return size;
}

Picture DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() > INT_MAX)
        throw Fail(name, "the file is too large for a picture");
    Picture picture;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                            &picture.width, &picture.height, &channels, 4);
    if (!pixels)
        throw Fail(name, std::string("cannot read the picture (") + stbi_failure_reason() + ")");
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, more than an int holds.
    const std::size_t size =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    // The buffer belongs to stb_image, so the pixels are copied out before it is freed.
    picture.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace Vintrel::Host

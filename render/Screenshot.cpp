/*
 * Reads the framebuffer into a top-row-first image, looks up single pixels and saves the image as
 * PNG. CaptureFramebuffer needs a current OpenGL context and does the flipping, so At and WritePng
 * can both count rows from the top. The stb writer's implementation is compiled here; defining its
 * macro in a second source file would cause duplicate symbols at link time.
 */
#include "render/Screenshot.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Vintrel::Render {

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside a " + std::to_string(width) + " x " +
                                std::to_string(height) + " image");
    }
    // Four bytes per pixel, row after row: in an image 4 wide, pixel (2, 1) starts at byte (1 * 4
    // + 2) * 4 = 24. Widening y first keeps the product out of int range limits.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Image CaptureFramebuffer(int width, int height) {
    Image image{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // The buffer has no room for padding between rows. An alignment of 8 would pad a row 3 pixels
    // wide from 12 to 16 bytes and write past the end. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // A screenshot is opaque whatever the framebuffer keeps in alpha.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    // OpenGL reads the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside inwards: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &image.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &image.rgba[static_cast<std::size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

std::optional<std::string> WritePng(const Image& image, const std::string& path) {
    // The stb writer gets a bare pointer and trusts the dimensions, so the size must match before
    // the call.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return "cannot write " + path + ": the image is empty or its pixels do not match its size";
    }
    // The writer returns 0 on failure; its last argument is the row stride in bytes.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        return "cannot write PNG file " + path;
    }
    return std::nullopt;
}

}  // namespace Vintrel::Render

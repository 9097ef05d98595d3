#pragma once
// Reading back what was drawn, and saving it as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Color.h"

namespace Vintrel::Render {

// RGBA8 pixels, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at column x of row y counted from the top.
    Color At(int x, int y) const;
};

// Reads the current framebuffer (call before swapping buffers).
Image CaptureFramebuffer(int width, int height);

// Writes the image as a PNG file; returns a message naming the file when it cannot.
std::optional<std::string> WritePng(const Image& image, const std::string& path);

}  // namespace Vintrel::Render

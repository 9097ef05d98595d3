// Draws the golden waffle cone's texture and writes it as a PNG file:
//   draw_golden_waffle <output folder>     (the repository keeps it in content/sprites)
// Bright gold waffle cells between deep amber grooves. The builtin cone wraps the picture once
// round its side (left to right), from its rim (the bottom row) to its tip (the top row), so the
// pattern repeats a whole number of times across and its left and right edges meet. The rows at
// the rim and at the tip are plain gold: the cone's top face takes its colour from the rim's row.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kSize = 256;
constexpr int kCellsAround = 8;      // waffle cells round the cone
constexpr int kCellsAlong = 3;       // from rim to tip
constexpr float kGroove = 0.085f;    // half the groove's width, in cells
constexpr float kPlainEnds = 0.04f;  // plain gold at the rim's and the tip's end of the picture

struct Rgb {
    float r, g, b;
};
constexpr Rgb kTop = {1.0f, 0.8f, 0.2f};  // the plain rows, and so the cone's top face
constexpr Rgb kGold = {1.0f, 0.74f, 0.14f};
constexpr Rgb kShine = {1.0f, 0.88f, 0.42f};
constexpr Rgb kGrooveColour = {0.5f, 0.3f, 0.04f};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Distance from `x` to the nearest whole number.
float ToWhole(float x) {
    return std::abs(x - std::round(x));
}

// The colour at texture coordinates (u, v), v = 0 at the rim.
Rgb At(float u, float v, float pixel) {
    if (v < kPlainEnds || v > 1 - kPlainEnds)
        return kTop;
    // Two families of diagonal grooves make diamond cells.
    const float a = kCellsAround * u + kCellsAlong * v;
    const float b = kCellsAround * u - kCellsAlong * v;
    const float groove = std::min(ToWhole(a), ToWhole(b));
    // A cell is lighter towards its middle, as a baked waffle's raised squares catch the light.
    const float middle = std::min(groove / 0.5f, 1.0f);
    const Rgb cell = Mix(kGold, kShine, middle * middle);
    const float inGroove = std::clamp((kGroove - groove) / pixel + 0.5f, 0.0f, 1.0f);
    return Mix(cell, kGrooveColour, inGroove);
}

bool Draw(const std::string& file) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4);
    const float pixel = static_cast<float>(kCellsAround) / kSize;  // one pixel, in cells
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize;
            const float v = 1 - (static_cast<float>(y) + 0.5f) / kSize;  // rows from the top
            const Rgb c = At(u, v, pixel);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = 255;
        }
    }
    return stbi_write_png(file.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_golden_waffle <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!Draw(dir + "/golden-waffle.png")) {
        std::fprintf(stderr, "draw_golden_waffle: cannot write into '%s'\n", dir.c_str());
        return 1;
    }
    return 0;
}

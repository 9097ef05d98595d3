// Draws the backgrounds of the dialogue's answer buttons and writes them as PNG files:
//   draw_answer_sprites <output folder>     (the repository keeps them in content/sprites)
// Each is a rounded slab with a lighter top edge and a darker lip below, drawn at the size the
// answer button has on a 1080 x 1920 canvas, so it is not stretched.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 150;
constexpr float kRadius = 40;
constexpr float kLip = 12;  // the darker band along the bottom edge

struct Rgb {
    float r, g, b;
};

Rgb Scale(Rgb c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}

// Coverage of a pixel by a rounded rectangle (anti-aliased over one pixel).
float Coverage(float x, float y, float w, float h, float radius) {
    const float cx = std::fmax(radius - x, std::fmax(0.0f, x - (w - radius)));
    const float cy = std::fmax(radius - y, std::fmax(0.0f, y - (h - radius)));
    const float outside = std::sqrt(cx * cx + cy * cy) - radius;
    return std::fmin(1.0f, std::fmax(0.0f, 0.5f - outside));
}

bool Draw(const std::string& file, Rgb face) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const Rgb lip = Scale(face, 0.78f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float shape = Coverage(px, py, kWidth, kHeight, kRadius);
            // The face is the same slab lifted by the lip's height.
            const float top = Coverage(px, py, kWidth, kHeight - kLip, kRadius);
            Rgb c = {lip.r + (face.r - lip.r) * top, lip.g + (face.g - lip.g) * top,
                     lip.b + (face.b - lip.b) * top};
            const float sheen = py < 18 ? 0.12f * (1 - py / 18) : 0.0f;
            c = {c.r + (1 - c.r) * sheen, c.g + (1 - c.g) * sheen, c.b + (1 - c.b) * sheen};
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(shape * 255));
        }
    }
    return stbi_write_png(file.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_answer_sprites <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = Draw(dir + "/answer-correct.png", {0.24f, 0.72f, 0.44f}) &&
                    Draw(dir + "/answer-wrong.png", {0.93f, 0.50f, 0.39f});
    if (!ok) {
        std::fprintf(stderr, "draw_answer_sprites: cannot write into '%s'\n", dir.c_str());
        return 1;
    }
    return 0;
}

// Draws the start overlay's swipe hand and writes it as a PNG file:
//   draw_swipe_hand <output folder>     (the repository keeps it in content/sprites)
// A pointing hand seen from the back: the index finger up, the other fingers folded into the
// fist, the thumb along its side and a cuff at the wrist, white with a dark outline so it
// reads on the light track and on the grass alike.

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
constexpr float kOutline = 7;  // the dark rim, in pixels

struct Rgb {
    float r, g, b;
};
constexpr Rgb kFill = {1.0f, 1.0f, 1.0f};
constexpr Rgb kInk = {0.23f, 0.25f, 0.36f};
constexpr Rgb kCuff = {0.35f, 0.56f, 0.93f};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distances in pixels, negative inside.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}
float RoundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::abs(x - cx) - ((x1 - x0) / 2 - r);
    const float qy = std::abs(y - cy) - ((y1 - y0) / 2 - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}
// Coverage of a pixel by the inside of a distance (anti-aliased over one pixel).
float Inside(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

struct Hand {
    float index, fingers[3], thumb, palm, cuff;
    float Skin() const {
        float d = std::min({index, thumb, palm});
        for (float f : fingers)
            d = std::min(d, f);
        return d;
    }
};

Hand At(float x, float y) {
    Hand h{};
    h.index = Capsule(x, y, 106, 34, 106, 150, 21);
    h.fingers[0] = Capsule(x, y, 146, 122, 146, 160, 19);
    h.fingers[1] = Capsule(x, y, 180, 132, 180, 166, 18);
    h.fingers[2] = Capsule(x, y, 208, 146, 208, 172, 15);
    h.thumb = Capsule(x, y, 96, 190, 58, 150, 19);
    h.palm = RoundedBox(x, y, 84, 138, 222, 226, 36);
    h.cuff = RoundedBox(x, y, 98, 214, 208, 250, 8);
    return h;
}

bool Draw(const std::string& file) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Hand h = At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float skin = h.Skin();
            const float all = std::min(skin, h.cuff);
            // The hand in white with an ink rim; a folded finger's and the thumb's own edge
            // shows as a line where it lies on the fist; the cuff over the wrist.
            Rgb c = Mix(kInk, kFill, Inside(skin + kOutline));
            for (float f : {h.fingers[0], h.fingers[1], h.fingers[2], h.thumb})
                c = Mix(c, kInk, Inside(std::abs(f) - kOutline / 2.5f) * Inside(skin + kOutline));
            const Rgb cuff = Mix(kInk, kCuff, Inside(h.cuff + kOutline));
            c = Mix(c, cuff, Inside(h.cuff));
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(Inside(all) * 255));
        }
    }
    return stbi_write_png(file.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_swipe_hand <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!Draw(dir + "/swipe-hand.png")) {
        std::fprintf(stderr, "draw_swipe_hand: cannot write into '%s'\n", dir.c_str());
        return 1;
    }
    return 0;
}

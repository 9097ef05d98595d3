/*
 * Shrinks an image step by step until it is one texel. Each pass reads the level made last, halves
 * both sides and averages four texels into one, so rounding carries down the chain. An input whose
 * byte count does not match its dimensions is refused with an exception before a level is built.
 */
#include "render/MipChain.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vintrel::Render {

MipChain BuildMipChain(int width, int height, int channels, std::vector<std::uint8_t> pixels) {
    if (width <= 0 || height <= 0 || channels <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(channels)) {
        throw std::invalid_argument("a mip chain of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " texels of " +
                                    std::to_string(channels) + " bytes cannot take " +
                                    std::to_string(pixels.size()) + " bytes");
    }
    MipChain chain{width, height, channels, {}};
    chain.levels.push_back(std::move(pixels));
    const auto n = static_cast<std::size_t>(channels);
    // A side that reaches 1 stays there while the other goes on halving: 8 x 2 gives 4 x 1, 2 x 1,
    // 1 x 1.
    for (int w = width, h = height; w > 1 || h > 1;) {
        const int lw = std::max(1, w / 2), lh = std::max(1, h / 2);
        // This reference points into chain.levels, which a push may reallocate, so the new level
        // is built apart and pushed after the last read.
        const std::vector<std::uint8_t>& above = chain.levels.back();
        std::vector<std::uint8_t> level(static_cast<std::size_t>(lw) *
                                        static_cast<std::size_t>(lh) * n);
        for (int y = 0; y < lh; ++y) {
            // When h is 1 both rows are row 0, which then counts twice in the average.
            const auto row0 = static_cast<std::size_t>(std::min(2 * y, h - 1)) * w;
            const auto row1 = static_cast<std::size_t>(std::min(2 * y + 1, h - 1)) * w;
            for (int x = 0; x < lw; ++x) {
                const auto x0 = static_cast<std::size_t>(std::min(2 * x, w - 1));
                const auto x1 = static_cast<std::size_t>(std::min(2 * x + 1, w - 1));
                std::uint8_t* out = &level[(static_cast<std::size_t>(y) * lw + x) * n];
                for (std::size_t c = 0; c < n; ++c) {
                    const unsigned sum = above[(row0 + x0) * n + c] + above[(row0 + x1) * n + c] +
                                         above[(row1 + x0) * n + c] + above[(row1 + x1) * n + c];
                    // Adding 2 rounds to nearest: a sum of 7 gives 2, not 1.
                    out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        chain.levels.push_back(std::move(level));
        w = lw;
        h = lh;
    }
    return chain;
}

}  // namespace Vintrel::Render

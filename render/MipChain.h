#pragma once
// An image with its mip levels, built on the CPU (any thread, no GPU needed): a software OpenGL
// driver takes tens of milliseconds to generate the levels itself, at every start.

#include <cstdint>
#include <vector>

namespace Vintrel::Render {

struct MipChain {
    int width = 0, height = 0;  // of level 0
    int channels = 0;           // bytes per texel
    // Level 0 first, down to 1 x 1; each level's rows in the order level 0 has them.
    std::vector<std::vector<std::uint8_t>> levels;
};

// Each level averages 2 x 2 texels of the one above, channel by channel (an odd edge repeats
// its last texel), as the driver's box filter does. `pixels` holds width * height * channels
// bytes; throws std::invalid_argument otherwise.
MipChain BuildMipChain(int width, int height, int channels, std::vector<std::uint8_t> pixels);

}  // namespace Vintrel::Render

// The CPU-built mip chains that textures and glyph atlases are uploaded with.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "render/MipChain.h"

namespace Vintrel::Render {
namespace {

TEST(MipChainTest, EveryLevelHalvesDownToOneTexel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;  // of level 1 on
    };
    const Case cases[] = {
        {1, 1, {}},
        {4, 2, {{2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 6, {{1, 3}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const MipChain chain = BuildMipChain(
            c.width, c.height, 3, std::vector<std::uint8_t>(std::size_t(c.width * c.height * 3)));
        ASSERT_EQ(chain.levels.size(), c.sizes.size() + 1);
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(chain.levels[i + 1].size(),
                      std::size_t(c.sizes[i].first * c.sizes[i].second * 3));
    }
}

TEST(MipChainTest, EachTexelIsTheRoundedMeanOfFourAboveItChannelByChannel) {
    // Two channels, 4 x 2: the first rises along the row, the second is 200 on the top row
    // only. A one-texel-high level repeats its only row; a lone column repeats its texel.
    const std::vector<std::uint8_t> pixels = {0, 200, 4, 200, 8, 200, 13, 200,
                                              0, 0,   4, 0,   8, 0,   13, 0};
    const MipChain chain = BuildMipChain(4, 2, 2, pixels);
    ASSERT_EQ(chain.levels.size(), 3u);
    EXPECT_EQ(chain.levels[0], pixels);
    EXPECT_EQ(chain.levels[1], (std::vector<std::uint8_t>{2, 100, 11, 100}));  // 10.5 rounds up
    EXPECT_EQ(chain.levels[2], (std::vector<std::uint8_t>{7, 100}));           // 6.5 rounds up

    const MipChain column = BuildMipChain(1, 2, 1, {10, 21});
    EXPECT_EQ(column.levels[1], (std::vector<std::uint8_t>{16}));
}

TEST(MipChainTest, PixelsThatDoNotFillTheSizeAreRefused) {
    EXPECT_THROW(BuildMipChain(2, 2, 4, std::vector<std::uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(BuildMipChain(0, 2, 1, {}), std::invalid_argument);
}

}  // namespace
}  // namespace Vintrel::Render

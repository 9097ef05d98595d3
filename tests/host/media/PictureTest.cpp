// The picture reader: a sprite's PNG header, the pixels a texture gets, and broken files.

#include "host/media/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/media/Sprite.h"

namespace Vintrel::Host {
namespace {

// The string serves as a byte container, and each call reads the file again, so callers may change
// their copy.
std::string Coin() {  // 64x64, 8-bit RGBA
    std::ifstream in(std::filesystem::path(VINTREL_SOURCE_DIR) / "content/sprites/coin.png",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The span only borrows the string's storage, so callers pass a named string that outlives the use
// of the span.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(PictureTest, HeaderAndPixelsOfAGamePicture) {
    const std::string png = Coin();
    const PictureSize size = ReadPngHeader(png, "sprites/coin.png");
    EXPECT_EQ(size.width, 64);
    EXPECT_EQ(size.height, 64);
    const Picture picture = DecodePicture(Bytes(png), "sprites/coin.png");
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 64);
    // Four bytes for each pixel with no padding between rows: 64 * 64 * 4 = 16384.
    EXPECT_EQ(picture.rgba.size(), 64u * 64 * 4);
    const auto sprite = Sprite::Load("sprites/coin.png", png);
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->assetPath(), "sprites/coin.png");
}

TEST(PictureTest, BrokenHeadersAreRefusedWithTheReason) {
    // Bytes of the IHDR chunk: 8-11 its length, 12-15 "IHDR", 16-19 width, 20-23 height,
    // 24 bit depth, 25 colour type.
    const auto with = [](std::size_t at, std::string bytes) {
        std::string png = Coin();
        // The replacement has the length of what it replaces, so later offsets stay put. The
        // chunk's checksum is not updated, so the row that expects "too large" also needs the
        // header reader to judge the width without stopping at the checksum.
        png.replace(at, bytes.size(), bytes);
        return png;
    };
    // Strings with zero bytes inside are given a length, because a plain literal would end at the
    // first zero. The width is stored with its high byte first: 9c 40 is 156 * 256 + 64 = 40000.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a PNG picture (no PNG signature)"},
        {"a GIF", "GIF89a...", "not a PNG picture (no PNG signature)"},
        {"a WAV", std::string("RIFF\0\0\0\0WAVE", 12), "not a PNG picture"},
        {"signature only", Coin().substr(0, 8), "a broken PNG header"},
        {"cut in the header", Coin().substr(0, 20), "a broken PNG header"},
        {"no IHDR first", with(12, "IDAT"), "a broken PNG header"},
        {"zero width", with(16, std::string(4, '\0')), "a broken PNG header"},
        {"too wide", with(16, std::string("\0\0\x9c\x40", 4)), "too large"},  // 40000
        {"bit depth 3", with(24, "\x03"), "a broken PNG header"},
        {"colour type 5", with(25, "\x05"), "a broken PNG header"},
    };
    for (const Case& c : cases) {
        try {
            ReadPngHeader(c.bytes, "sprites/bad.png");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The path must open the message, while the reason may stand anywhere in it.
            EXPECT_EQ(what.rfind("sprites/bad.png: ", 0), 0u) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(PictureTest, TruncatedPixelsAreRefused) {
    const std::string png = Coin();
    // The cuts leave nothing, a whole header with a few bytes after it (signature and IHDR take
    // 33), half the file, and all but the last 13 bytes. A closing IEND chunk takes 12, so the
    // last cut also reaches into the chunk before it.
    for (const std::size_t n : {std::size_t{0}, std::size_t{40}, png.size() / 2, png.size() - 13}) {
        const std::string cut = png.substr(0, n);
        try {
            DecodePicture(Bytes(cut), "sprites/cut.png");
            ADD_FAILURE() << n << " bytes decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("sprites/cut.png: cannot read the picture (", 0),
                      0u)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace Vintrel::Host

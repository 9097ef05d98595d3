// Renders small known draw lists into a hidden window and checks the pixels: the framebuffer is
// read back, so these run under a virtual X server with software OpenGL ES.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>

#include "render/Matrix4.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "tests/render/AllocationCounter.h"

namespace Vintrel::Render {
namespace {

constexpr int kWidth = 270, kHeight = 480;  // a quarter of the canvas's reference size
const Color kConeColor{0.95f, 0.55f, 0.15f, 1};
const Color kPanelColor{0.1f, 0.2f, 0.6f, 1};
const Rect kPanel{390, 1500, 300, 160};  // canvas pixels

bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// Lit orange: red clearly above green, green clearly above blue.
bool LooksOrange(Color c) {
    return c.r > c.g + 0.1f && c.g > c.b + 0.1f;
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.samples = 0;
        window_.emplace(options);
        renderer_.emplace();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }

    static DrawList Scene(float coneX) {
        DrawList list;
        list.camera.position = {0, 6, -8};
        list.camera.rotation = Quaternion::LookRotation(Vector3{0, 0, 6} - list.camera.position);
        MeshInstance track;
        track.position = {0, -0.25f, 10};
        track.scale = {6, 0.5f, 40};
        track.color = {0.92f, 0.92f, 0.95f, 1};
        list.meshes.push_back(track);
        MeshInstance cone;
        cone.mesh = PrimitiveMesh(Primitive::Cone);
        cone.position = {coneX, 0.5f, 3};
        cone.color = kConeColor;
        list.meshes.push_back(cone);
        list.canvas.push_back(CanvasItem::Image(kPanel, kPanelColor));
        CanvasItem price = CanvasItem::Text(kPanel, "$1", 120, Color::White());
        price.bold = true;
        list.canvas.push_back(price);
        return list;
    }

    static Image Render(const DrawList& list) {
        renderer_->Draw(list, kWidth, kHeight);
        Image image = CaptureFramebuffer(kWidth, kHeight);
        window_->SwapBuffers();
        return image;
    }

    // Pixel under a world point; image rows count from the top, projections from the bottom.
    static Color AtWorld(const Image& image, const Camera& camera, Vector3 p) {
        const Float2 px = ProjectToPixels(camera, p, kWidth, kHeight);
        return image.At(static_cast<int>(px.x), kHeight - 1 - static_cast<int>(px.y));
    }

    static inline std::optional<Window> window_;
    static inline std::optional<Renderer> renderer_;
};

TEST_F(RenderTest, KnownSceneDrawsTrackConeAndPriceWhereExpected) {
    const DrawList list = Scene(0);
    const Image image = Render(list);

    const std::string path = std::string(VINTREL_BINARY_DIR) + "/render-known-scene.png";
    ASSERT_EQ(WritePng(image, path), std::nullopt);
    ASSERT_GT(std::filesystem::file_size(path), 1000u);
    char magic[8] = {};
    std::ifstream(path, std::ios::binary).read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // Not blank: the sky, the track, the cone and the panel all show.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_TRUE(Near(image.At(2, 2), list.camera.clearColor, 0.02f)) << image.At(2, 2);

    EXPECT_TRUE(LooksOrange(AtWorld(image, list.camera, {0, 0.4f, 3})))
        << AtWorld(image, list.camera, {0, 0.4f, 3});
    EXPECT_FALSE(LooksOrange(AtWorld(image, list.camera, {2, 0.05f, 3})));  // bare track beside it

    // The panel covers its canvas rectangle (scaled by a quarter, y flipped) and the text inside
    // it has white pixels as well as panel-coloured ones.
    const float s = MeasureCanvas(list.canvasSettings, kWidth, kHeight).scale;
    ASSERT_FLOAT_EQ(s, 0.25f);
    int white = 0, panel = 0;
    for (int y = static_cast<int>(kPanel.y * s) + 1; y < static_cast<int>(kPanel.yMax() * s) - 1;
         ++y) {
        for (int x = static_cast<int>(kPanel.x * s) + 1;
             x < static_cast<int>(kPanel.xMax() * s) - 1; ++x) {
            const Color c = image.At(x, kHeight - 1 - y);
            white += Near(c, Color::White(), 0.1f);
            panel += Near(c, kPanelColor, 0.05f);
        }
    }
    EXPECT_GT(white, 60);  // "$1" at 30 px high
    EXPECT_GT(panel, white);
    // Just outside the panel is the 3D scene, not panel colour.
    EXPECT_FALSE(Near(image.At(static_cast<int>(kPanel.x * s) - 3,
                               kHeight - 1 - static_cast<int>((kPanel.y + 80) * s)),
                      kPanelColor, 0.05f));
}

TEST_F(RenderTest, MovedConeAppearsMoved) {
    const DrawList left = Scene(-1.5f), right = Scene(1.5f);
    const Image a = Render(left), b = Render(right);
    const Vector3 leftSpot{-1.5f, 0.4f, 3}, rightSpot{1.5f, 0.4f, 3};
    EXPECT_TRUE(LooksOrange(AtWorld(a, left.camera, leftSpot)));
    EXPECT_FALSE(LooksOrange(AtWorld(a, left.camera, rightSpot)));
    EXPECT_FALSE(LooksOrange(AtWorld(b, right.camera, leftSpot)));
    EXPECT_TRUE(LooksOrange(AtWorld(b, right.camera, rightSpot)));
}

TEST_F(RenderTest, SpheresNearAndFarCoverTheDiscTheyProjectTo) {
    // Farther spheres are drawn with fewer sides: near (about 80 px in radius), middle (12 px)
    // and far (7 px), the lit pixels fill the projected disc.
    for (const float depth : {6.0f, 35.0f, 60.0f}) {
        SCOPED_TRACE(depth);
        DrawList list;
        list.camera.position = {0, 0, 0};
        MeshInstance ball;
        ball.mesh = PrimitiveMesh(Primitive::Sphere);
        ball.position = {0, 0, depth};
        ball.scale = {2, 2, 2};
        ball.color = kConeColor;
        list.meshes.push_back(ball);
        const Image image = Render(list);
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += LooksOrange(image.At(x, y));
        // Radius in pixels: 1 unit at `depth`, where half the height spans depth tan 30.
        const float r = 1 / (depth * std::tan(30 * 3.14159265f / 180)) * kHeight / 2;
        EXPECT_NEAR(lit, 3.14159265f * r * r, 0.12f * 3.14159265f * r * r + 4 * r);
        EXPECT_TRUE(LooksOrange(AtWorld(image, list.camera, ball.position)));
    }
}

// Each unlit world element, drawn alone over the sky, covers the pixel its position projects to.
TEST_F(RenderTest, WorldElementsDrawWhereProjected) {
    const Vector3 at{0.5f, 1, 4};
    const Color red{0.9f, 0.1f, 0.1f, 1};
    struct Case {
        const char* name;
        void (*add)(DrawList&, Vector3, Color);
    };
    const Case cases[] = {
        {"line",
         [](DrawList& l, Vector3 p, Color c) {
             l.lines.push_back({{p - Vector3{1, 0, 0}, p, p + Vector3{1, 0.2f, 0}}, 0.3f, c});
         }},
        {"particle",
         [](DrawList& l, Vector3 p, Color c) {
             l.particles.push_back({p, 0.5f, c});
         }},
        {"label",
         [](DrawList& l, Vector3 p, Color c) {
             l.labels.push_back({"x2", p, 0.5f, c});
         }},
        {"mesh",
         [](DrawList& l, Vector3 p, Color c) {
             MeshInstance m;
             m.mesh = PrimitiveMesh(Primitive::Sphere);
             m.position = p;
             m.color = c;
             l.meshes.push_back(m);
         }},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.camera.position = {0, 2, -4};
        c.add(list, at, red);
        const Image image = Render(list);
        // Red within a few pixels of the projection (text has gaps between strokes), and
        // nowhere near the corners.
        const Float2 px = ProjectToPixels(list.camera, at, kWidth, kHeight);
        int red = 0, redFarAway = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color got = image.At(x, y);
                if (got.r < 0.4f || got.g > 0.3f)
                    continue;
                const bool near = std::abs(x - static_cast<int>(px.x)) <= 6 &&
                                  std::abs(kHeight - 1 - y - static_cast<int>(px.y)) <= 6;
                red += near;
                redFarAway += x < 40 || x > kWidth - 40 || y < 40 || y > kHeight - 40;
            }
        }
        EXPECT_GT(red, 10) << c.name;
        EXPECT_EQ(redFarAway, 0) << c.name;
    }
}

TEST_F(RenderTest, SteadyFrameAllocatesNothing) {
    DrawList list = Scene(0);
    list.lines.push_back({{{-2, 0.1f, 0}, {-2, 0.1f, 5}, {-1, 0.1f, 9}}, 0.2f, Color::Red()});
    list.particles.push_back({{1, 1, 4}, 0.3f, Color::Green()});
    list.labels.push_back({"+$12", {0, 2, 4}, 0.6f, Color::Blue()});
    list.canvas.push_back(
        CanvasItem::Text({0, 0, 600, 400}, "a line that wraps around", 50, Color::Black()));
    list.canvas.back().wrap = true;
    list.canvas.push_back(CanvasItem::Text({0, 400, 600, 200}, "$25", 80, Color::White()));
    list.canvas.back().outlineWidth = 4;
    list.meshes.push_back(list.meshes[1]);
    list.meshes.back().color.a = 0.5f;  // the transparent pass sorts
    const std::size_t start = AllocationCount();
    const DrawList copy = list;
    ASSERT_GT(AllocationCount(), start) << "the counter does not see allocations";
    renderer_->Draw(copy, kWidth, kHeight);
    renderer_->Draw(copy, kWidth, kHeight);
    const std::size_t before = AllocationCount();
    renderer_->Draw(copy, kWidth, kHeight);
    EXPECT_EQ(AllocationCount() - before, 0u);
    window_->SwapBuffers();
}

// An outlined text keeps its fill and adds a rim of the outline colour of about the asked width
// round every glyph; without the outline the same ring is the background.
TEST_F(RenderTest, OutlinedTextHasARimOfTheOutlineColourRoundItsFill) {
    const Color green{0.1f, 0.8f, 0.2f, 1}, navy{0.05f, 0.05f, 0.3f, 1};
    auto render = [&](float width, float alpha = 1) {
        DrawList list;
        list.canvas.push_back(CanvasItem::Image({0, 0, 1080, 1920}, Color::White()));
        CanvasItem text =
            CanvasItem::Text({0, 760, 1080, 400}, "H", 320, {green.r, green.g, green.b, alpha});
        text.bold = true;
        text.outlineWidth = width;
        text.outlineColor = navy;
        list.canvas.push_back(text);
        return Render(list);
    };
    struct Counts {
        int fill = 0, rim = 0;
    };
    auto count = [&](const Image& image, Color fill = {0.1f, 0.8f, 0.2f, 1},
                     Color rim = {0.05f, 0.05f, 0.3f, 1}) {
        Counts n;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                n.fill += Near(image.At(x, y), fill, 0.08f);
                n.rim += Near(image.At(x, y), rim, 0.08f);
            }
        }
        return n;
    };
    const Counts plain = count(render(0)), thin = count(render(8)), thick = count(render(24));
    EXPECT_GT(plain.fill, 400);
    EXPECT_EQ(plain.rim, 0);
    // The fill is drawn over the rim, not under it.
    EXPECT_NEAR(thin.fill, plain.fill, plain.fill / 10);
    EXPECT_GT(thin.rim, 100);
    EXPECT_GT(thick.rim, thin.rim * 2) << "the rim does not follow the outline's width";
    EXPECT_NEAR(thick.fill, plain.fill, plain.fill / 10);
    // Half faded, the rim and the fill fade as one layer: the fill is half green on white, not
    // darkened by the rim under it, and the rim half navy.
    const auto half = [](Color c) { return Color{(c.r + 1) / 2, (c.g + 1) / 2, (c.b + 1) / 2, 1}; };
    const Counts faded = count(render(8, 0.5f), half(green), half(navy));
    EXPECT_NEAR(faded.fill, plain.fill, plain.fill / 10);
    EXPECT_NEAR(faded.rim, thin.rim, thin.rim / 5);
}

TEST_F(RenderTest, FillAmountCutsImageFromTheLeft) {
    DrawList list;
    CanvasItem bar = CanvasItem::Image({0, 0, 1080, 400}, Color::Black());
    bar.fillAmount = 0.25f;
    list.canvas.push_back(bar);
    const Image image = Render(list);
    const int row = kHeight - 1 - 50;  // canvas y 200
    EXPECT_TRUE(Near(image.At(20, row), Color::Black(), 0.02f));
    EXPECT_TRUE(Near(image.At(85, row), list.camera.clearColor, 0.02f));  // past a quarter (67 px)
}

TEST_F(RenderTest, RadialFillGrowsClockwiseFromTwelveOClock) {
    // An 800-unit square at the bottom left; canvas points are checked by their quadrant.
    auto drawn = [&](float fill, std::initializer_list<std::pair<int, int>> points) {
        DrawList list;
        CanvasItem ring = CanvasItem::Image({0, 0, 800, 800}, Color::Black());
        ring.fillAmount = fill;
        ring.fillMethod = FillMethod::Radial360;
        list.canvas.push_back(ring);
        const Image image = Render(list);
        std::vector<bool> filled;
        for (auto [x, y] : points)
            filled.push_back(Near(image.At(x / 4, kHeight - 1 - y / 4), Color::Black(), 0.02f));
        return filled;
    };
    // Top right, bottom right, a point at about 198 degrees, bottom left, top left.
    const std::initializer_list<std::pair<int, int>> points = {
        {600, 600}, {600, 200}, {300, 100}, {200, 200}, {200, 600}};
    EXPECT_EQ(drawn(0.25f, points), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(drawn(0.6f, points), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(drawn(1, points), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(drawn(0, points), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(RenderTest, UnknownHandlesAreRefusedWithTheirNumber) {
    DrawList list;
    MeshInstance m;
    m.mesh = MeshHandle{999};
    list.meshes.push_back(m);
    EXPECT_THROW(
        {
            try {
                renderer_->Draw(list, kWidth, kHeight);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("mesh 999"), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
    list.meshes.clear();
    list.canvas.push_back(CanvasItem::Image({0, 0, 10, 10}, Color::White(), TextureHandle{77}));
    EXPECT_THROW(renderer_->Draw(list, kWidth, kHeight), std::invalid_argument);
}

TEST_F(RenderTest, UploadedTextureTintsImageRightSideUp) {
    // 1 x 4 texture: two red rows above two blue ones.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const TextureHandle t = renderer_->UploadTexture(1, 4, pixels);
    EXPECT_THROW(renderer_->UploadTexture(2, 4, pixels), std::invalid_argument);
    DrawList list;
    list.canvas.push_back(CanvasItem::Image({0, 0, 1080, 1920}, Color::White(), t));
    const Image image = Render(list);
    // A quarter of the way in, filtering mixes only rows of the same colour.
    EXPECT_GT(image.At(kWidth / 2, kHeight / 4).r, 0.9f);
    EXPECT_GT(image.At(kWidth / 2, kHeight * 3 / 4).b, 0.9f);
}

TEST_F(RenderTest, ShrunkTextureAveragesItsTexelsThroughItsMipLevels) {
    // A 16 x 16 checker of red and blue texels, drawn 4 x 4 pixels large, reads from the level
    // of 4 x 4 texels: each one the mean of a red and a blue pair, purple. A missing level
    // would leave the texture incomplete (black); mixed-up channels would not give purple.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool red = (x + y) % 2 == 0;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                         static_cast<std::uint8_t>(red ? 0 : 255), 255});
        }
    }
    const TextureHandle t = renderer_->UploadTexture(16, 16, pixels);
    DrawList list;
    list.canvas.push_back(CanvasItem::Image({400, 800, 16, 16}, Color::White(), t));
    const Image image = Render(list);
    const Color c = image.At(101, kHeight - 1 - 201);  // canvas (406, 806)
    EXPECT_TRUE(Near(c, Color{0.5f, 0, 0.5f, 1}, 0.08f)) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
}  // namespace Vintrel::Render

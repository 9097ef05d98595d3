// A small level played in a hidden window: the frame shows the scene and the interface where the
// canvas puts it, and a scripted drag moves the runner across the picture. Under a virtual X
// server with software OpenGL ES.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/GameSession.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "render/FrontEnd.h"
#include "render/Screenshot.h"
#include "stack/PriceDisplay.h"
#include "tests/render/HiddenFrontEnd.h"
#include "tests/support/RunVintrel.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game's screen is twice this
const char* const kContent = VINTREL_SOURCE_DIR "/tests/data/render";

// Compares channels with margins instead of looking for one exact colour, so lit and shaded pixels
// both count. Greys fail, as their channels are equal.
bool IsRunnerBlue(Color c) {
    return c.b > c.r + 0.3f && c.b > c.g + 0.2f;
}
bool IsPriceGreen(Color c) {
    return c.g > c.r + 0.15f && c.g > c.b + 0.1f;
}

// Pixels of a rectangle given bottom-left based, as the game measures the screen.
template <class Fn>
int CountIn(const Image& image, Rect r, Fn&& pick) {
    int n = 0;
    // The rectangle is cut to the picture, so parts outside it count nothing and At is not asked
    // for a pixel that does not exist. Image rows run from the top, so the game's y = 0 is read
    // from row 959.
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(kHeight, static_cast<int>(r.yMax())); ++y) {
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(kWidth, static_cast<int>(r.xMax())); ++x)
            n += pick(image.At(x, kHeight - 1 - y)) ? 1 : 0;
    }
    return n;
}

// The mean column of the pixels that pass `pick`, or -1.
template <class Fn>
float MeanColumn(const Image& image, Fn&& pick) {
    // A double, because up to 518,400 pixels with columns as high as 539 can sum far beyond the
    // whole numbers a float holds exactly.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pick(image.At(x, y))) {
                sum += x;
                ++n;
            }
        }
    }
    return n ? static_cast<float>(sum / n) : -1;
}

class ScenePlayTest : public ::testing::Test {
protected:
    ScenePlayTest()
        : session({kContent, data.path().string(), 1, false}), front(session.world(), Options()) {
        session.input().SetSource(&fingers);
        std::string error;
        // A constructor cannot use the fatal ASSERT macros, so a scene that fails to open is
        // recorded here and construction goes on.
        EXPECT_TRUE(session.OpenScene("0", error)) << error;
        // Test bodies start with a scene that has already been stepped and presented three times.
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    static FrontEndOptions Options() {
        return Testing::HiddenFrontEndOptions(kWidth, kHeight, kContent);
    }
    // Input is polled before the step and the picture is presented after it, so a frame shows the
    // state it has just computed. The fixed time step keeps results independent of how fast the
    // machine renders.
    void Frame() {
        front.PollEvents();
        session.Step(1.0f / 60);
        front.Present();
    }
    // The request must come before the frame it applies to. Capturing therefore also advances the
    // game by one step, so positions to compare with the picture have to be read afterwards.
    Image Capture() {
        front.CaptureNextFrame();
        Frame();
        return *front.captured();
    }
    // The first part of the path is matched against the root objects and the rest is looked up
    // below that root: "Runner/Steering/Body" asks Runner for "Steering/Body". The added slash
    // stops a root from matching a longer name that merely begins the same. If the lookup fails,
    // later roots are still tried before it throws.
    Host::GameObject& Find(const char* path) {
        for (Host::GameObject* root : session.world().activeScene().rootObjects()) {
            if (path == root->name())
                return *root;
            const std::string p(path);
            if (p.starts_with(root->name() + "/")) {
                if (Host::Transform* t = root->transform().Find(p.substr(root->name().size() + 1)))
                    return t->gameObject();
            }
        }
        throw std::runtime_error(std::string("no object ") + path);
    }
    // Where a world point is on the framebuffer (bottom-left origin).
    Host::Vector2 OnFramebuffer(Vector3 p) {
        // Projects with the framebuffer's size and not the game's, so x can be compared directly
        // with a column of the image.
        const Vector3 s =
            Host::Camera::Main(session.world())->WorldToScreenPoint(p, kWidth, kHeight);
        return {s.x, s.y};
    }

    // Declared first because the session is given its path. Members are destroyed in reverse, so
    // the directory outlasts the session.
    Testing::TempDir data{"scene-play"};
    App::GameSession session;
    Host::ScriptedInput fingers;
    FrontEnd front;
};

TEST_F(ScenePlayTest, TheFrameShowsTheLevelAndThePriceInsideItsCanvasRectangle) {
    const Image image = Capture();
    ASSERT_EQ(image.width, kWidth);
    // Looks at every seventh pixel, 28 bytes apart. Since 540 is not a multiple of 7, the sampled
    // columns shift from row to row.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7)
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a blank or flat frame";
    const Color sky = image.At(2, 2);  // the camera's background (#aedcf0)
    EXPECT_NEAR(sky.r, 0xae / 255.0f, 0.02f);
    EXPECT_NEAR(sky.b, 0xf0 / 255.0f, 0.02f);

    Host::GameObject& price = Find("Canvas/Price Panel/Price");
    EXPECT_EQ(price.GetComponent<Host::Text>()->text, "$0");
    // Asked for in the game's 1080 x 1920 and then halved to framebuffer pixels, because CountIn
    // works in the picture's size.
    const Rect game = price.GetComponent<Host::RectTransform>()->GetScreenRect(1080, 1920);
    const Rect fb{game.x / 2, game.y / 2, game.width / 2, game.height / 2};
    EXPECT_GT(CountIn(image, fb, IsPriceGreen), 100) << "the price text is missing from its panel";
    // An equally large area directly beneath the text, which catches a price drawn too low.
    const Rect below{fb.x, fb.y - fb.height, fb.width, fb.height};
    EXPECT_EQ(CountIn(image, below, IsPriceGreen), 0) << "price-coloured pixels outside the panel";
}

TEST_F(ScenePlayTest, AScriptedDragMovesTheRunnerAcrossThePicture) {
    using F = Host::RawFinger;
    fingers.Push({{0, F::State::Down, {540, 700}}});  // the start overlay
    fingers.Push({{0, F::State::Up, {540, 700}}});
    Frame();
    Frame();
    Host::GameObject& body = Find("Runner/Steering/Body");
    const float before = MeanColumn(Capture(), IsRunnerBlue);
    // The mean of the visible blue pixels need not fall exactly on the projected position, hence
    // the tolerance of 6 columns.
    EXPECT_NEAR(before, OnFramebuffer(body.transform().position()).x, 6);

    // The finger travels only 24 game units, or 12 framebuffer pixels, yet the runner has to end
    // beyond x = 1.5 and move over 60 columns. The drag is amplified and the runner does not
    // simply follow the finger.
    fingers.Push({{0, F::State::Down, {540, 300}}});
    for (float x : {552.0f, 564.0f})
        fingers.Push({{0, F::State::Down, {x, 300}}});
    fingers.Push({{0, F::State::Up, {564, 300}}});
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_GT(body.transform().position().x, 1.5f);
    const float after = MeanColumn(Capture(), IsRunnerBlue);
    EXPECT_GT(after, before + 60) << "the runner did not move right on screen";
    EXPECT_NEAR(after, OnFramebuffer(body.transform().position()).x, 6);
}

TEST(PlayCommand, BadFlagsGiveTheUsageAndExitTwo) {
    // Some rows fail only through their combination or value: the counted run in the next test
    // accepts a .png screenshot together with a frame count, while here the count is absent or the
    // ending is .jpg.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "0"},
        {"--frames", "10", "--screenshot", "shot.jpg"},
        {"--screenshot", "shot.png"},
        {"--autopilot", "--input", "x.touch"},
        {"--size", "8x8"},
        {"1", "2"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full{"play"};
        full.insert(full.end(), args.begin(), args.end());
        const Testing::ProcessResult r = Testing::RunVintrel(full);
        // Compares the exact code, so a crash or another kind of failure does not pass as a usage
        // error.
        EXPECT_EQ(r.exit, 2) << args[0];
        EXPECT_NE(r.err.find("usage: vintrel play"), std::string::npos) << r.err;
    }
}

TEST(PlayCommand, CountedFramesWriteTheLastAsAPicture) {
    Testing::TempDir dir("play-shot");
    const std::string shot = (dir.path() / "shot.png").string();
    const Testing::ProcessResult r = Testing::RunVintrel(
        {"play", "0", "--content", kContent, "--data-dir", dir.path().string(), "--frames", "5",
         "--screenshot", shot, "--stats", "--size", "270x480"});
    // Fatal, because the checks below need the output and the picture of a completed run.
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("frame time at 270 x 480: frames 5,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frame rate: no target (not held to it in a counted run)"),
              std::string::npos)
        << r.out;
    const std::string png = Host::ReadFile(shot);
    // Guards the substr below, which throws if its start lies past the end of the string.
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with one non-text byte, so the letters begin at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // The game's own start-up scene sets the target, which a counted run reports without
    // keeping to it.
    const Testing::ProcessResult game =
        Testing::RunVintrel({"play", "--content", VINTREL_SOURCE_DIR "/content", "--data-dir",
                             dir.path().string(), "--frames", "2", "--stats", "--size", "270x480"});
    ASSERT_EQ(game.exit, 0) << game.err;
    EXPECT_NE(game.out.find("frame rate: target 60 fps (not held to it in a counted run)"),
              std::string::npos)
        << game.out;
}

}  // namespace
}  // namespace Vintrel::Render

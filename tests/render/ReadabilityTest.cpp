// How well the first level reads, measured on the frames it draws: the run price, the currency and
// the level label against their backings, the coin beside the currency, and the cones against the
// track. Each element is found by drawing the frame with and without it, so only its own pixels
// are compared with what lies behind them. Contrast is the ratio of relative luminances used for
// legibility, (L1 + 0.05) / (L2 + 0.05). Under a virtual X server with software OpenGL ES.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "host/World.h"
#include "host/media/Camera.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "render/FrontEnd.h"
#include "render/Screenshot.h"
#include "run/CollectiblesPriceManager.h"
#include "tests/render/HiddenFrontEnd.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game's screen is twice this
constexpr float kScreenWidth = 1080, kScreenHeight = 1920;
const char* const kContent = VINTREL_SOURCE_DIR "/content";
// The looks a cone climbs through at the upgrade gates, each a child of the cone.
const char* const kConeLooks[] = {"Waffle", "Chocolate Waffle", "Golden Waffle"};

float Linear(std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Pixel&) const = default;
    float Luminance() const {
        return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
    }
};

float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// A framebuffer pixel, counted from the bottom left as the game measures the screen.
struct Point {
    int x, y;
};

Pixel At(const Image& image, Point p) {
    const std::size_t i =
        (static_cast<std::size_t>(kHeight - 1 - p.y) * static_cast<std::size_t>(kWidth) +
         static_cast<std::size_t>(p.x)) *
        4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// The pixels inside `area` that differ between two frames: what the element removed between
// them covered.
std::vector<Point> Footprint(const Image& with, const Image& without, Rect area) {
    std::vector<Point> points;
    const int x0 = std::max(0, static_cast<int>(area.x)),
              y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(kWidth, static_cast<int>(std::ceil(area.xMax())));
    const int y1 = std::min(kHeight, static_cast<int>(std::ceil(area.yMax())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel a = At(with, {x, y}), b = At(without, {x, y});
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12)
                points.push_back({x, y});
        }
    }
    return points;
}

// The most frequent colour of the image at the points: an unlit text's fill or an interface
// panel's colour, which cover most of their pixels exactly.
Pixel MostFrequent(const Image& image, const std::vector<Point>& points) {
    std::map<Pixel, int> counts;
    for (Point p : points)
        ++counts[At(image, p)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The luminance that `share` of the points stay below (0.5: the median).
float LuminanceQuantile(const Image& image, const std::vector<Point>& points, float share) {
    std::vector<float> l;
    for (Point p : points)
        l.push_back(At(image, p).Luminance());
    const auto k = static_cast<std::size_t>(share * static_cast<float>(l.size() - 1));
    std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(k), l.end());
    return l[k];
}

// The share of the points at which the image shows exactly `colour`.
float ShareOf(const Image& image, const std::vector<Point>& points, Pixel colour) {
    const auto n = std::count_if(points.begin(), points.end(),
                                 [&](Point p) { return At(image, p) == colour; });
    return static_cast<float>(n) / static_cast<float>(points.size());
}

class ReadabilityTest : public ::testing::Test {
protected:
    ReadabilityTest()
        : session({kContent, data.path().string(), 1, false}), front(session.world(), Options()) {
        std::string error;
        EXPECT_TRUE(session.OpenScene("1", error)) << error;
        for (int i = 0; i < 3; ++i) {
            front.PollEvents();
            session.Step(1.0f / 60);
            front.Present();
        }
        // Nothing moves from here on, so two frames differ only by what a test switches off.
        session.world().time().timeScale = 0;
    }
    static FrontEndOptions Options() {
        return Testing::HiddenFrontEndOptions(kWidth, kHeight, kContent);
    }
    Image Capture() {
        front.CaptureNextFrame();
        front.PollEvents();
        session.Step(1.0f / 60);
        front.Present();
        return *front.captured();
    }
    Host::GameObject& Find(const std::string& path) {
        for (Host::GameObject* root : session.world().activeScene().rootObjects()) {
            if (path == root->name())
                return *root;
            if (path.starts_with(root->name() + "/")) {
                if (Host::Transform* t =
                        root->transform().Find(path.substr(root->name().size() + 1)))
                    return t->gameObject();
            }
        }
        throw std::runtime_error("no object " + path);
    }
    // An interface element's rectangle on the framebuffer, grown by `margin` pixels.
    Rect OnFramebuffer(const std::string& path, float margin) {
        const Rect r = Find(path).GetComponent<Host::RectTransform>()->GetScreenRect(kScreenWidth,
                                                                                     kScreenHeight);
        const float k = kWidth / kScreenWidth;
        return {r.x * k - margin, r.y * k - margin, r.width * k + 2 * margin,
                r.height * k + 2 * margin};
    }
    // The framebuffer rectangle round a box of the world.
    Rect OnFramebuffer(Vector3 min, Vector3 max) {
        const Host::Camera* camera = Host::Camera::Main(session.world());
        float x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                            corner & 4 ? max.z : min.z};
            const Vector3 s = camera->WorldToScreenPoint(p, kWidth, kHeight);
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    struct Measure {
        float contrast = 0;   // of the element's own colour against what is behind it
        float onBacking = 0;  // share of its pixels whose background is the backing's colour
        std::size_t pixels = 0;
    };
    // Draws the interface element at `path` with and without its graphic, within `area`.
    template <class GraphicType>
    Measure Graphic(const std::string& path, Rect area, Pixel backing) {
        auto* graphic = Find(path).GetComponent<GraphicType>();
        const Image with = Capture();
        graphic->SetEnabled(false);
        const Image without = Capture();
        graphic->SetEnabled(true);
        const std::vector<Point> footprint = Footprint(with, without, area);
        Measure m;
        m.pixels = footprint.size();
        if (footprint.empty())
            return m;
        m.contrast = Contrast(MostFrequent(with, footprint).Luminance(), backing.Luminance());
        m.onBacking = ShareOf(without, footprint, backing);
        return m;
    }
    // The colour of a backing, read well inside its rounded corners with its text off.
    Pixel BackingColour(const std::string& backingPath, const std::string& textPath) {
        const Rect r = OnFramebuffer(backingPath, -12);
        std::vector<Point> inside;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                inside.push_back({x, y});
        }
        auto* text = Find(textPath).GetComponent<Host::Text>();
        text->SetEnabled(false);
        const Image bare = Capture();
        text->SetEnabled(true);
        return MostFrequent(bare, inside);
    }

    // One look of a cone drawn over the track with and without it.
    struct ConeShot {
        Image with, without;
        std::vector<Point> pixels;  // the look's footprint

        // The track behind the cone, and the cone's middle and upper-quartile luminance.
        float Track() const { return LuminanceQuantile(without, pixels, 0.5f); }
        float Whole() const { return Contrast(LuminanceQuantile(with, pixels, 0.5f), Track()); }
        float LitFaces() const { return Contrast(LuminanceQuantile(with, pixels, 0.75f), Track()); }
        // The share of the silhouette (footprint pixels beside one outside it) that reaches 3:1
        // against the track pixel behind it. Silhouette pixels over something else than bare
        // track (the cone's own shadow under its tip) are left out.
        float OutlineShare() const {
            std::vector<bool> in(static_cast<std::size_t>(kWidth) * kHeight, false);
            const auto index = [](int x, int y) {
                return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
            };
            for (Point p : pixels)
                in[index(p.x, p.y)] = true;
            const auto inside = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < kWidth && y < kHeight && in[index(x, y)];
            };
            int outline = 0, apart = 0;
            const float track = Track();
            for (Point p : pixels) {
                if (inside(p.x - 1, p.y) && inside(p.x + 1, p.y) && inside(p.x, p.y - 1) &&
                    inside(p.x, p.y + 1))
                    continue;
                if (std::abs(At(without, p).Luminance() - track) > 0.1f * track)
                    continue;
                ++outline;
                apart += Contrast(At(with, p).Luminance(), At(without, p).Luminance()) >= 3.0f;
            }
            return outline == 0 ? 0.0f : static_cast<float>(apart) / static_cast<float>(outline);
        }
        // The mean colour of the lit faces: the pixels at or above the upper quartile.
        Pixel LitColour() const {
            const float lit = LuminanceQuantile(with, pixels, 0.75f);
            float r = 0, g = 0, b = 0;
            int n = 0;
            for (Point p : pixels) {
                const Pixel c = At(with, p);
                if (c.Luminance() < lit)
                    continue;
                r += c.r, g += c.g, b += c.b, ++n;
            }
            const auto mean = [n](float sum) {
                return static_cast<std::uint8_t>(std::lround(sum / static_cast<float>(n)));
            };
            return n == 0 ? Pixel{} : Pixel{mean(r), mean(g), mean(b)};
        }
    };
    // Shows `look` alone among the looks of the first free cone and draws it, with the cone
    // behind it (whose shadow lies round the first one's top) out of the way.
    ConeShot Shoot(const std::string& look) {
        const std::string cone = "Start Line 1";
        for (const char* l : kConeLooks)
            Find(cone + "/" + l).SetActive(look == l);
        Host::GameObject& shown = Find(cone + "/" + look);
        const Vector3 at = shown.transform().position();
        const Rect area =
            OnFramebuffer(at - Vector3{0.7f, 0.7f, 0.7f}, at + Vector3{0.7f, 0.7f, 0.7f});
        ConeShot shot;
        Find("Start Line 2").SetActive(false);
        shot.with = Capture();
        shown.SetActive(false);
        shot.without = Capture();
        shown.SetActive(true);
        Find("Start Line 2").SetActive(true);
        shot.pixels = Footprint(shot.with, shot.without, area);
        return shot;
    }

    Testing::TempDir data{"readability"};
    App::GameSession session;
    FrontEnd front;
};

TEST_F(ReadabilityTest, ThePriceReadsOnItsBackingAlsoWhileItPulses) {
    const Pixel backing = BackingColour("Canvas/HUD/Price Backing", "Canvas/HUD/Price");
    const Rect area = OnFramebuffer("Canvas/HUD/Price Backing", 40);
    const Measure still = Graphic<Host::Text>("Canvas/HUD/Price", area, backing);
    EXPECT_GT(still.pixels, 300u) << "the price is not drawn";
    EXPECT_GE(still.contrast, 4.5f);
    EXPECT_GT(still.onBacking, 0.99f) << "the price runs off its backing";

    // A change swells the price; with time stopped it stays at its largest.
    const float restSize = Find("Canvas/HUD/Price").GetComponent<Host::Text>()->fontSize;
    session.world().FindObjectOfType<CollectiblesPriceManager>()->AddPrice(120);
    const Measure swollen = Graphic<Host::Text>("Canvas/HUD/Price", area, backing);
    EXPECT_GT(Find("Canvas/HUD/Price").GetComponent<Host::Text>()->fontSize, restSize * 1.2f)
        << "the price did not swell";
    EXPECT_GE(swollen.contrast, 4.5f);
    EXPECT_GT(swollen.onBacking, 0.99f) << "the swollen price runs off its backing";
}

TEST_F(ReadabilityTest, TheCurrencyAndItsCoinReadOnTheirBacking) {
    const Pixel backing = BackingColour("Canvas/HUD/Currency Backing", "Canvas/HUD/Currency");
    const Rect area = OnFramebuffer("Canvas/HUD/Currency Backing", 40);
    const Measure currency = Graphic<Host::Text>("Canvas/HUD/Currency", area, backing);
    EXPECT_GT(currency.pixels, 80u) << "the currency is not drawn";
    EXPECT_GE(currency.contrast, 4.5f);
    EXPECT_GT(currency.onBacking, 0.99f);
    const Measure coin = Graphic<Host::Image>("Canvas/HUD/Coin", area, backing);
    EXPECT_GT(coin.pixels, 300u) << "the coin is not drawn";
    EXPECT_GE(coin.contrast, 4.5f);
    EXPECT_GT(coin.onBacking, 0.99f);
}

TEST_F(ReadabilityTest, TheLevelLabelReadsOnItsBacking) {
    const Pixel backing = BackingColour("Canvas/HUD/Level Backing", "Canvas/HUD/Level");
    const Rect area = OnFramebuffer("Canvas/HUD/Level Backing", 40);
    const Measure level = Graphic<Host::Text>("Canvas/HUD/Level", area, backing);
    EXPECT_GT(level.pixels, 150u) << "the level label is not drawn";
    EXPECT_GE(level.contrast, 4.5f);
    EXPECT_GT(level.onBacking, 0.99f) << "the level label runs off its backing";
}

// A cone's sides turn from the light and its top faces it as the track does, so both are compared
// with the track behind: the middle luminance (the cone as a whole) and the upper quartile (its
// lit faces, where only the colours differ).
TEST_F(ReadabilityTest, AFreeConeStandsOutFromTheTrack) {
    const ConeShot cone = Shoot("Waffle");
    ASSERT_GT(cone.pixels.size(), 150u) << "the cone is not in view";
    EXPECT_GE(cone.Whole(), 3.0f);
    EXPECT_GE(cone.LitFaces(), 3.0f) << "the cone's colour is too near the track's";
}

// Every look of a cone keeps its outline against the track: the shape is what the eye picks out,
// so nearly all of the silhouette must reach 3:1 against the bare track right behind it. The
// golden look is held to this and to the whole-cone contrast, not to the lit faces: gold is
// bright, and a top dark enough for 3:1 against the pale track reads as the plain brown waffle
// (see the next test), so it is its dark rim round the top and its grooves that part it from the
// track. A plain gold cone lost the back edge of its top and its lit side into the track: 57% of
// its outline reached 3:1.
TEST_F(ReadabilityTest, EveryConeLookKeepsItsOutlineAgainstTheTrack) {
    for (const char* look : kConeLooks) {
        SCOPED_TRACE(look);
        const ConeShot cone = Shoot(look);
        ASSERT_GT(cone.pixels.size(), 150u) << "the cone is not in view";
        EXPECT_GE(cone.Whole(), 3.0f);
        EXPECT_GE(cone.OutlineShare(), 0.9f) << "the cone's edge melts into the track";
    }
}

// The upgrades show: the golden look's lit faces stay a bright, saturated yellow, well apart from
// the plain and the chocolate waffles' lit faces, so a darker gold that merely passes the
// contrast would fail here.
TEST_F(ReadabilityTest, TheGoldenConeStaysBrightGoldBesideThePlainOnes) {
    const Pixel gold = Shoot("Golden Waffle").LitColour();
    EXPECT_GT(gold.r, 200) << "the golden cone's top is not bright";
    EXPECT_GT(gold.g, 0.7f * gold.r) << "the golden cone's top is not yellow";
    EXPECT_LT(gold.b, 0.5f * gold.g) << "the golden cone's top is washed out";
    for (const char* look : {"Waffle", "Chocolate Waffle"}) {
        SCOPED_TRACE(look);
        const Pixel other = Shoot(look).LitColour();
        EXPECT_GE(Contrast(gold.Luminance(), other.Luminance()), 3.0f);
    }
}

// Stacked cones carry a ring at their base that free cones do not: the runner's first cone shows
// pixels of the ring's colour round its base, the free cone ahead none.
TEST_F(ReadabilityTest, StackedConesLookDifferentFromFreeOnes) {
    const Image frame = Capture();
    const auto ringPixels = [&](const std::string& cone) {
        const Vector3 at = Find(cone).transform().position();
        const Rect area =
            OnFramebuffer(at - Vector3{0.8f, 0.75f, 0.8f}, at + Vector3{0.8f, -0.6f, 0.8f});
        int n = 0;
        for (int y = std::max(0, static_cast<int>(area.y));
             y < std::min(kHeight, static_cast<int>(area.yMax())); ++y) {
            for (int x = std::max(0, static_cast<int>(area.x));
                 x < std::min(kWidth, static_cast<int>(area.xMax())); ++x) {
                const Pixel p = At(frame, {x, y});
                n += p.r > 200 && p.g > 160 && p.b < 110;  // the ring's warm yellow
            }
        }
        return n;
    };
    EXPECT_GT(ringPixels("Runner/Steering/First Cone"), 40)
        << ringPixels("Runner/Steering/First Cone");
    EXPECT_EQ(ringPixels("Start Line 1"), 0);
}

}  // namespace
}  // namespace Vintrel::Render

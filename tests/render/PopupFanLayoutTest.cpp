// Price popups that appear together at one place fan out so that none covers another, measured
// as the player sees them: each popup's text laid out in the game's bold face at the size it is
// drawn (far off, its least share of the screen), placed on the screen by the level's camera,
// on every frame of the popups' short lives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "core/Mathf.h"
#include "effects/PopupFan.h"
#include "host/World.h"
#include "host/media/Camera.h"
#include "host/ui/TextLabel.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "stack/PriceEffect.h"
#include "stack/PriceEffectSpawner.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

const char* const kContent = VINTREL_SOURCE_DIR "/content";
constexpr float kScreenWidth = 1080, kScreenHeight = 1920;

TEST(PopupFanTextWidth, CoversEveryAmountInTheBoldFace) {
    Font bold = Font::Load(RendererOptions{}.boldFont);
    for (int amount = -999; amount <= 999; ++amount) {
        const std::string text = FormatPrice(amount);
        ASSERT_GE(Effects::PopupFan::TextWidth(text, 1), bold.MeasureWidth(text, 1)) << text;
    }
}

// A popup's text on the screen, in pixels.
struct ScreenBox {
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenBox& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

class PopupFanLayout : public ::testing::Test {
protected:
    PopupFanLayout() : session({kContent, data.path().string(), 1, false}) {
        std::string error;
        EXPECT_TRUE(session.OpenScene("1", error)) << error;
        session.Step(1.0f / 60);
    }
    // Where the popup's text covers the screen, drawn as the renderer draws world texts: at its
    // size, or larger far off, centred on its place and facing the camera.
    ScreenBox OnScreen(const Host::TextLabel& label) {
        const Host::Camera* camera = Host::Camera::Main(session.world());
        const Vector3 at = label.transform().position();
        const Vector3 centre = camera->WorldToScreenPoint(at, kScreenWidth, kScreenHeight);
        const float span = 2 * centre.z * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float size =
            std::max(label.fontSize * label.transform().lossyScale().y, label.minScreenSize * span);
        const float pixels = kScreenHeight / span;  // per world unit at the popup's depth
        const float halfWidth = bold.MeasureWidth(label.text, size) * pixels / 2;
        const float halfHeight = size * pixels / 2;
        return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                centre.y + halfHeight};
    }
    // Spawns `count` loss popups in one frame at the cone `cone`, then checks on every frame
    // while they show that no two of them overlap on the screen.
    void ExpectApartAt(const std::string& cone, int count) {
        PriceEffectSpawner* spawner = nullptr;
        for (PriceEffectSpawner* s : session.world().FindObjectsOfType<PriceEffectSpawner>()) {
            if (s->gameObject().name() == cone)
                spawner = s;
        }
        ASSERT_NE(spawner, nullptr) << cone;
        for (int i = 0; i < count; ++i)
            spawner->SpawnEffect(-1);
        int frames = 0;
        for (;; ++frames) {
            session.Step(1.0f / 60);
            std::vector<ScreenBox> boxes;
            for (Effects::PopupFan* fan : session.world().FindObjectsOfType<Effects::PopupFan>()) {
                if (const auto* label = fan->gameObject().GetComponent<Host::TextLabel>())
                    boxes.push_back(OnScreen(*label));
            }
            if (boxes.empty())
                break;
            ASSERT_EQ(boxes.size(), static_cast<std::size_t>(count));
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                for (std::size_t b = a + 1; b < boxes.size(); ++b)
                    ASSERT_FALSE(boxes[a].Overlaps(boxes[b]))
                        << "popups " << a << " and " << b << " overlap at frame " << frames;
            }
        }
        EXPECT_GT(frames, 20) << "the popups did not show";
    }

    Testing::TempDir data{"popup-fan"};
    App::GameSession session;
    Font bold = Font::Load(RendererOptions{}.boldFont);
};

TEST_F(PopupFanLayout, SevenPopupsAtANearConeDoNotCoverEachOther) {
    ExpectApartAt("Start Line 1", 7);
}

// Far ahead the texts are drawn at their least screen size, larger than their world size.
TEST_F(PopupFanLayout, SevenPopupsAtAFarConeDoNotCoverEachOther) {
    const Vector3 eye = Host::Camera::Main(session.world())->transform().position();
    std::string farthest;
    float distance = 0;
    for (PriceEffectSpawner* s : session.world().FindObjectsOfType<PriceEffectSpawner>()) {
        const float d = Vector3::Distance(s->transform().position(), eye);
        if (s->gameObject().name().starts_with("Start Line") || d < 40 || d < distance)
            continue;
        if (d < 70) {
            farthest = s->gameObject().name();
            distance = d;
        }
    }
    ASSERT_FALSE(farthest.empty()) << "no cone 40 to 70 units ahead";
    ExpectApartAt(farthest, 7);
}

}  // namespace
}  // namespace Vintrel::Render

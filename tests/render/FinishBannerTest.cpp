// The finish banner's word fits on the banner as the runner's camera sees it: world labels face
// the camera, so a label pitched with a camera looking down leans back at its top; every corner
// of the laid-out text must stay on the banner's face and in front of it, or the banner hides
// part of the word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameSession.h"
#include "host/World.h"
#include "host/media/Camera.h"
#include "host/scenefile/BuildList.h"
#include "host/ui/TextLabel.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "run/CompleteCollider.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

const char* const kContent = VINTREL_SOURCE_DIR "/content";

TEST(FinishBanner, TheWordFitsOnTheBannerAndInFrontOfItInEveryLevel) {
    Font bold = Font::Load(RendererOptions{}.boldFont);
    const int levels = Host::BuildList::Read(kContent).count();
    int banners = 0;
    for (int index = 1; index < levels; ++index) {
        SCOPED_TRACE("build index " + std::to_string(index));
        Testing::TempDir data{"finish-banner"};
        App::GameSession session({kContent, data.path().string(), 1, false});
        std::string error;
        ASSERT_TRUE(session.OpenScene(std::to_string(index), error)) << error;
        session.Step(1.0f / 60);
        Host::World& world = session.world();
        const Host::Camera* camera = Host::Camera::Main(world);
        ASSERT_NE(camera, nullptr);
        const Vector3 up = camera->transform().up();
        const Vector3 right = camera->transform().right();
        for (CompleteCollider* finish : world.FindObjectsOfType<CompleteCollider>()) {
            const Host::Transform* banner = nullptr;
            const Host::TextLabel* label = nullptr;
            for (Host::Transform* child : finish->transform().children()) {
                if (child->gameObject().name() == "Banner")
                    banner = child;
                if (auto* l = child->gameObject().GetComponent<Host::TextLabel>())
                    label = l;
            }
            if (!banner || !label)
                continue;
            ++banners;
            SCOPED_TRACE(label->text);
            // The banner is a unit cube scaled; the label faces the camera from its front (-z).
            const Vector3 c = banner->position();
            const Vector3 half = banner->lossyScale() * 0.5f;
            const float margin = 0.1f;
            std::vector<GlyphQuad> quads;
            TextBlock block;
            block.text = label->text;
            block.size = label->fontSize * label->transform().lossyScale().y;
            bold.Layout(block, quads);
            ASSERT_FALSE(quads.empty());
            const Vector3 at = label->transform().position();
            for (const GlyphQuad& q : quads) {
                for (const float x : {q.x0, q.x1}) {
                    for (const float y : {q.y0, q.y1}) {
                        const Vector3 p = at + right * x + up * y;
                        EXPECT_LT(p.z, c.z - half.z) << "a glyph corner is inside the banner";
                        EXPECT_GT(p.x, c.x - half.x + margin) << "the word runs off the left";
                        EXPECT_LT(p.x, c.x + half.x - margin) << "the word runs off the right";
                        EXPECT_GT(p.y, c.y - half.y) << "the word hangs below the banner";
                        EXPECT_LT(p.y, c.y + half.y) << "the word sticks out above the banner";
                    }
                }
            }
        }
    }
    EXPECT_GE(banners, 1) << "no level ends at a finish arch";
}

}  // namespace
}  // namespace Vintrel::Render

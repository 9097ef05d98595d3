// The interface service lays out from what it kept of the canvases' trees; after every frame of
// a level, and of the menu, it must have left every element where a first look would.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "run/GameplayManager.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using Vintrel::Testing::TempDir;

namespace {

std::vector<float> Placed(Host::World& world) {
    std::vector<float> out;
    for (Host::RectTransform* rt : world.FindObjectsOfType<Host::RectTransform>(true)) {
        const Vector3 local = rt->transform().localPosition();
        const Host::Vector2 anchored = rt->anchoredPosition();
        for (float f :
             {local.x, local.y, local.z, anchored.x, anchored.y, rt->sizeDelta.x, rt->sizeDelta.y})
            out.push_back(f);
    }
    return out;
}

// Runs a scene (under the autopilot) and returns the frames compared; stops at the first
// difference.
int LayOutAndCompare(const std::string& scene, int frames) {
    TempDir data("layout-kept");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false});
    App::Autopilot pilot(session.world());
    session.input().SetSource(&pilot);
    std::string error;
    EXPECT_TRUE(session.OpenScene(scene, error)) << error;
    Host::World& world = session.world();
    auto* layout = world.FindService<Host::InterfaceLayout>();
    EXPECT_NE(layout, nullptr);
    if (!layout)
        return 0;
    int compared = 0;
    for (int frame = 0; frame < frames; ++frame) {
        session.Step(1.0f / 60);
        // Laid out again after the frame's cleanup, kept and then afresh.
        layout->RebuildAll(world);
        const std::vector<float> kept = Placed(world);
        Host::InterfaceLayout::RebuildAllAfresh(world);
        const std::vector<float> fresh = Placed(world);
        const bool same = kept.size() == fresh.size() &&
                          std::memcmp(kept.data(), fresh.data(), kept.size() * sizeof(float)) == 0;
        EXPECT_TRUE(same) << scene << " frame " << frame;
        if (!same)
            break;
        ++compared;
    }
    return compared;
}

}  // namespace

TEST(InterfaceLayoutRun, AKeptLayoutPlacesWhatAFreshOneWouldThroughALevelAndTheMenu) {
    // Level 1 to its end panels: popups rise and fade, the progress bar fills, panels open.
    EXPECT_EQ(LayOutAndCompare("1", 45 * 60), 45 * 60);
    EXPECT_EQ(LayOutAndCompare(VINTREL_SOURCE_DIR "/content/scenes/main-menu.json", 5 * 60),
              5 * 60);
}

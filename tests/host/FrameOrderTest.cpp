#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

std::vector<std::string> gLog;  // reset by each test; the world runs on this thread only

struct PhaseService : WorldService {
    void InputPhase(World&) override { gLog.push_back("input"); }
    void PhysicsPhase(World&) override { gLog.push_back("physics"); }
    void LateUpdatePhase(World&) override { gLog.push_back("service-late"); }
    void AfterCleanupPhase(World&) override { gLog.push_back("after-cleanup"); }
    void RenderPhase(World&) override { gLog.push_back("render"); }
};

struct Probe : ComponentOf<Probe> {
    bool destroyed = false;
    void Start() override { gLog.push_back("start"); }
    void Update() override { gLog.push_back("update"); }
    void LateUpdate() override { gLog.push_back("late-update"); }
    void OnDestroy() override { gLog.push_back("destroy"); }
    Routine Phases() {
        for (;;) {
            co_await NextFrame{};
            gLog.push_back("routine");
            co_await EndOfFrame{};
            gLog.push_back("end-of-frame");
        }
    }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    gLog.clear();
    World w;
    w.AddService<PhaseService>();
    GameObject& o = w.CreateObject("O");
    auto& p = o.AddComponent<Probe>();
    p.StartRoutine(p.Phases());
    // A tween's completion callback marks the tweens phase.
    w.tweens().Value(o, 0, 1, 0.0f, [](float) {}).OnComplete([] { gLog.push_back("tween"); });
    w.Destroy(o);
    w.Step(0.1f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input", "start", "physics", "update", "routine",
                                              "tween", "late-update", "service-late", "destroy",
                                              "after-cleanup", "render"}));
}

TEST(FrameOrder, EndOfFrameRoutinesRunAfterRendering) {
    gLog.clear();
    World w;
    w.AddService<PhaseService>();
    GameObject& o = w.CreateObject("O");
    auto& p = o.AddComponent<Probe>();
    p.StartRoutine(p.Phases());
    w.Step(0.1f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input", "start", "physics", "update", "routine",
                                              "late-update", "service-late", "after-cleanup",
                                              "render", "end-of-frame"}));
}

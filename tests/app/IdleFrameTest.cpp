// An idle frame (a level waiting for its first tap) allocates nothing on the heap: every list
// the frame walks is kept from frame to frame.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "tests/render/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Vintrel;

TEST(IdleFrame, AWaitingLevelStepsWithoutHeapAllocations) {
    Testing::TempDir data("idle");
    App::GameSession session({VINTREL_SOURCE_DIR "/content", data.path().string(), 1, true});
    std::string error;
    ASSERT_TRUE(session.OpenScene("1", error)) << error;
    for (int i = 0; i < 30; ++i)  // the load, the first frames' start-up work
        session.Step(1.0f / 60);
    const std::size_t before = AllocationCount();
    for (int i = 0; i < 60; ++i)
        session.Step(1.0f / 60);
    EXPECT_EQ(AllocationCount() - before, 0u);
}

}  // namespace

/*
 * Checks the quantiles, mean and report line worked out from four frame durations, given in
 * seconds and out of order.
 */
#include <gtest/gtest.h>

#include "render/FrameTimes.h"

namespace Vintrel::Render {
namespace {

TEST(FrameTimes, QuantilesInterpolateBetweenSortedFrames) {
    FrameTimes t;
    EXPECT_EQ(t.Quantile(0.5), 0);
    for (double s : {0.040, 0.010, 0.020, 0.030})
        t.Add(s);
    EXPECT_DOUBLE_EQ(t.Quantile(0), 0.010);
    EXPECT_DOUBLE_EQ(t.Quantile(0.5), 0.025);
    EXPECT_DOUBLE_EQ(t.Quantile(1), 0.040);
    EXPECT_DOUBLE_EQ(t.Mean(), 0.025);
    // The 95% figure lies at sorted position 0.95 * 3 = 2.85, so 30 + 0.85 * 10 = 38.5 ms.
    EXPECT_EQ(t.Report(),
              "frames 4, mean 25.00 ms (40 fps), median 25.00 ms, 95% 38.50 ms, max 40.00 ms");
}

}  // namespace
}  // namespace Vintrel::Render

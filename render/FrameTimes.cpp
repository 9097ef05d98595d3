/*
 * Summarises recorded frame times: Report takes the mean and three quantiles, each computed afresh
 * from the unsorted samples, and prints them in milliseconds.
 */
#include "render/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace Vintrel::Render {

double FrameTimes::Quantile(double q) const {
    if (seconds_.empty())
        return 0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // A fractional rank: with four frames, q = 0.5 gives 1.5, so the result lies halfway between
    // sorted[1] and sorted[2].
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // At q = 1 below is already the last index, so this stays in range.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

double FrameTimes::Mean() const {
    if (seconds_.empty())
        return 0;
    return std::accumulate(seconds_.begin(), seconds_.end(), 0.0) /
           static_cast<double>(seconds_.size());
}

std::string FrameTimes::Report() const {
    const double mean = Mean();
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "frames %zu, mean %.2f ms (%.0f fps), median %.2f ms, 95%% %.2f ms, max %.2f ms",
                  seconds_.size(), mean * 1000, mean > 0 ? 1 / mean : 0.0, Quantile(0.5) * 1000,
                  Quantile(0.95) * 1000, Quantile(1) * 1000);
    return buf;
}

}  // namespace Vintrel::Render

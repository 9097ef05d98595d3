#pragma once
// Frame time figures of a run, for `--stats`: how long each whole frame took (stepping the
// world, drawing and presenting).

#include <string>
#include <vector>

namespace Vintrel::Render {

class FrameTimes {
public:
    void Add(double seconds) { seconds_.push_back(seconds); }
    std::size_t count() const { return seconds_.size(); }
    // The q-quantile (0 to 1) in seconds; 0 without frames.
    double Quantile(double q) const;
    double Mean() const;
    // "frames 240, mean 9.81 ms (102 fps), median 9.5 ms, 95% 12.1 ms, max 30.2 ms"
    std::string Report() const;

private:
    std::vector<double> seconds_;
};

}  // namespace Vintrel::Render

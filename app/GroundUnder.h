#pragma once
// Where the track under a long stack lets it go: the autopilot narrows its choice of X, for
// every Z along the stack, to the widest piece of track under that Z.

#include <span>

namespace Vintrel::App {

// The world X and Z extent of an element (a piece of track, a gate, a hazard).
struct Span {
    float x0, x1, z0, z1;
    float CentreX() const { return (x0 + x1) / 2; }
};

// For each Z of z0, z0 + 1, z0 + 1 + 1, ... up to z1: the first piece of `widest` (ordered
// widest first, equals in the order they are listed) whose Z extent holds that Z narrows
// [lo, hi] to its own X extent less `margin` on either side. A Z over no piece (a gap) leaves
// them as they are.
void NarrowToGroundUnder(std::span<const Span* const> widest, float z0, float z1, float margin,
                         float& lo, float& hi);

}  // namespace Vintrel::App

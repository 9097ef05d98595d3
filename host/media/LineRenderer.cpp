/*
 * Holds the points of a line and hands them out in world space for drawing. Indexed reads and
 * writes share one bounds check, and the conversion to world space happens on request, so local
 * points follow the object's current transform.
 */
#include "host/media/LineRenderer.h"

#include <stdexcept>
#include <string>

#include "host/Description.h"
#include "host/Transform.h"

namespace Vintrel::Host {

void LineRenderer::Describe(Description<LineRenderer>& d) {
    d.Field("positions", &LineRenderer::positions);
    d.Field("width", &LineRenderer::width);
    d.Field("color", &LineRenderer::color);
    d.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::SetPositionCount(int count) {
    // Shrinking drops points from the end and keeps the rest; a negative count empties the line.
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

namespace {
// Returns the index as an unsigned one once it is known to be valid: 3 positions accept 0 to 2,
// and an empty line refuses every index.
std::size_t Checked(int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range("line position " + std::to_string(index) + " is outside the " +
                                std::to_string(count) + " positions");
    }
    return static_cast<std::size_t>(index);
}
}  // namespace

void LineRenderer::SetPosition(int index, Vector3 position) {
    positions[Checked(index, positions.size())] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return positions[Checked(index, positions.size())];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // World points go out as they are; the transform must not be applied to them.
    if (useWorldSpace)
        return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (Vector3 p : positions)
        out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace Vintrel::Host

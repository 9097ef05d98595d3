#pragma once
// A line through points (a laser beam, a guide), drawn by the front end as a camera-facing
// ribbon. Points are in world space, or in the object's local space without useWorldSpace.

#include <vector>

#include "core/Color.h"
#include "core/Vector3.h"
#include "host/Component.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class LineRenderer final : public ComponentOf<LineRenderer> {
public:
    static void Describe(Description<LineRenderer>& d);

    std::vector<Vector3> positions;
    float width = 0.1f;  // world units
    Color color = Color::White();
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // Throws std::out_of_range naming the index and the count.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    // The points in world space, for drawing.
    std::vector<Vector3> WorldPositions() const;
};

}  // namespace Vintrel::Host

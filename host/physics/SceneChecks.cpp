/*
 * Rejects collider poses and rigid body settings by throwing at the first fault found. CheckBody
 * applies the shape rule and then the numbers, while PoseFault runs after the inline CheckPose has
 * refused a pose and works out which part to name. No state is kept between calls.
 */
#include "host/physics/SceneChecks.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "host/physics/ColliderShape.h"

namespace Vintrel::Host::Physics {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[noreturn]] void Invalid(const char* what, Vector3 value) {
    std::ostringstream message;
    message << what << ' ' << value << " is not finite";
    throw std::invalid_argument(message.str());
}

void CheckBodyValue(const char* what, float value, bool positive) {
    // NaN compares false with everything, so only the isfinite test stops it. A 0 passes as drag
    // but not as mass.
    if (!std::isfinite(value) || value < 0 || (positive && value == 0)) {
        std::ostringstream message;
        message << "rigid body " << what << ' ' << value << " must be finite and "
                << (positive ? "above 0" : "not negative");
        throw std::invalid_argument(message.str());
    }
}

void PoseFault(const Pose& pose) {
    if (!Finite(pose.position))
        Invalid("collider position", pose.position);
    const Quaternion& q = pose.rotation;
    // The limit is on the squared length and must match CheckPose's: (0, 0, 0, 1e-7) gives about
    // 1e-14 and is refused.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        Quaternion::Dot(q, q) < 1e-12f) {
        std::ostringstream message;
        message << "collider rotation " << q << " is not a finite, non-zero quaternion";
        throw std::invalid_argument(message.str());
    }
    // Position and rotation have passed by here, which leaves the scale.
    ValidateScale(pose.scale);
    // Not reached: the quick test in CheckPose only sends a pose here that fails one of these.
    throw std::logic_error("collider pose rejected without a reason");
}

// Planes are infinite and Bullet cannot move infinite bodies; meshes have no inside, so only
// a kinematic body may carry one.
void CheckBodyShape(const Shape& shape, bool isKinematic) {
    if (std::holds_alternative<PlaneShape>(shape)) {
        throw std::invalid_argument("a plane collider cannot carry a rigid body");
    }
    if (!isKinematic && std::holds_alternative<MeshShape>(shape)) {
        throw std::invalid_argument("a mesh collider can only carry a kinematic rigid body");
    }
}

void CheckBody(const Shape& shape, const BodyDesc& desc) {
    // Goes first, so a plane is refused as a plane even when its mass is bad too.
    CheckBodyShape(shape, desc.isKinematic);
    CheckBodyValue("mass", desc.mass, true);
    CheckBodyValue("drag", desc.drag, false);
    if (!Finite(desc.velocity))
        Invalid("rigid body velocity", desc.velocity);
}

}  // namespace Vintrel::Host::Physics

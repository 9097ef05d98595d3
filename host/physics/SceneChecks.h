#pragma once
// Validation of the values a host hands to PhysicsScene: each failure throws
// std::invalid_argument with a one-line message naming the value.

#include <cmath>

#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host::Physics {

bool Finite(Vector3 v);
[[noreturn]] void Invalid(const char* what, Vector3 value);
void CheckBodyValue(const char* what, float value, bool positive);
// Throws for a pose that is not finite or has a zero rotation; CheckPose is the quick test of
// every frame's poses, PoseFault the one that names what is wrong.
[[noreturn]] void PoseFault(const Pose& pose);
inline void CheckPose(const Pose& pose) {
    const Vector3& p = pose.position;
    const Quaternion& q = pose.rotation;
    const Vector3& s = pose.scale;
    // Each finite value times 0 is a zero; an infinite or NaN one makes the sum NaN, and the
    // full check then says which value it is.
    const float sum = p.x * 0 + p.y * 0 + p.z * 0 + q.x * 0 + q.y * 0 + q.z * 0 + q.w * 0 +
                      s.x * 0 + s.y * 0 + s.z * 0;
    if (!(sum == 0) || Quaternion::Dot(q, q) < 1e-12f)
        PoseFault(pose);
}
void CheckBodyShape(const Shape& shape, bool isKinematic);
void CheckBody(const Shape& shape, const BodyDesc& desc);

}  // namespace Vintrel::Host::Physics

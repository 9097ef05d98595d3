#pragma once
// Validation of the values a host hands to PhysicsScene: each failure throws
// std::invalid_argument with a one-line message naming the value.

#include "host/physics/PhysicsTypes.h"

namespace Vintrel::Host::Physics {

bool Finite(Vector3 v);
[[noreturn]] void Invalid(const char* what, Vector3 value);
void CheckBodyValue(const char* what, float value, bool positive);
void CheckPose(const Pose& pose);
void CheckBodyShape(const Shape& shape, bool isKinematic);
void CheckBody(const Shape& shape, const BodyDesc& desc);

}  // namespace Vintrel::Host::Physics

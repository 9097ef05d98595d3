/*
 * Copies components one by one, so a result shares no storage with its argument; quaternions pass
 * as x, y, z, w, the order that btQuaternion's constructor takes.
 */
#pragma once
// Conversions between the engine's vectors and Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace Vintrel::Host::Physics {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace Vintrel::Host::Physics

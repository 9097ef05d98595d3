#include "host/physics/OverlapTests.h"

#include <algorithm>
#include <cmath>

namespace Vintrel::Host::Physics {

// Separating-axis test over the 15 candidate axes, in the frame of box a.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    const btMatrix3x3& ra = a.frame.getBasis();
    const btMatrix3x3 r = ra.transposeTimes(b.frame.getBasis());  // b's axes in a's frame
    const btVector3 t = ra.transpose() * (b.frame.getOrigin() - a.frame.getOrigin());
    const btVector3& ea = a.halfExtents;
    const btVector3& eb = b.halfExtents;
    btScalar ar[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            ar[i][j] = std::fabs(r[i][j]);
    }
    // Axes of a, then axes of b: unit length, so the touching margin applies as it is.
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
        if (std::fabs(t[i]) >= ea[i] + rb - kTouching)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar rA = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
        const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(d) >= rA + eb[j] - kTouching)
            return false;
    }
    // Cross products a_i x b_j, of length sin(angle); parallel edges give no new axis.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const btScalar length = std::sqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < 1e-4f)
                continue;
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar rA = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const btScalar rB = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            const btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(d) >= rA + rB - kTouching * length)
                return false;
        }
    }
    return true;
}

bool SphereBoxOverlap(const btVector3& centre, btScalar radius, const OrientedBox& box) {
    const btVector3 p = box.frame.invXform(centre);
    const btVector3& h = box.halfExtents;
    if (std::fabs(p[0]) < h[0] && std::fabs(p[1]) < h[1] && std::fabs(p[2]) < h[2])
        return true;
    btVector3 outside;
    for (int i = 0; i < 3; ++i)
        outside[i] = p[i] - std::clamp(p[i], -h[i], h[i]);
    const btScalar reach = radius - kTouching;
    return reach > 0 && outside.length2() < reach * reach;
}

bool SpheresOverlap(const btVector3& a, btScalar ra, const btVector3& b, btScalar rb) {
    const btScalar reach = ra + rb - kTouching;
    return reach > 0 && (a - b).length2() < reach * reach;
}

}  // namespace Vintrel::Host::Physics

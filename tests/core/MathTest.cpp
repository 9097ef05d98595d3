/*
 * Pins the conventions of the quaternion and angle helpers: degrees, which way each axis turns,
 * and how edge values resolve. Rotations are mostly compared by the angle between them or by where
 * they send an axis, because one rotation has two quaternions and many Euler triples.
 */
#include <gtest/gtest.h>

#include "tests/support/Expect.h"

#include "core/Mathf.h"
#include "core/Quaternion.h"

using namespace Vintrel;

using Vintrel::Testing::ExpectNear;

// The round trip below would still pass if Euler and EulerAngles shared a wrong sign or axis;
// these fixed directions would not.
TEST(Quaternion, YawTurnsForwardTowardsRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
}

TEST(Quaternion, EulerRoundTripsInDegrees) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 0, 300}, {89, 10, 0}};
    for (Vector3 e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Compares rotations, not angles: (x, y, z) and (180 - x, y + 180, z + 180) are the same
        // rotation.
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e;
        const Vector3 a = q.EulerAngles();
        for (float v : {a.x, a.y, a.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // Straight down: yaw and roll share an axis, the rotation must still agree.
    const Quaternion down = Quaternion::Euler(90, 30, 40);
    EXPECT_LT(Quaternion::Angle(down, Quaternion::Euler(down.EulerAngles())), 0.05f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-0.3f, -0.2f, 0.9f}};
    for (Vector3 d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::Forward(), d.Normalized());
        // A horizontal right axis means no roll. Straight up is the hard case, since its cross
        // product with up is zero.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, 1e-4f) << d;
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, SlerpTakesTheShortWay) {
    const Quaternion a = Quaternion::Euler(0, 350, 0);
    const Quaternion b = Quaternion::Euler(0, 10, 0);
    // Halfway between 350 and 10 degrees is 0, not 180.
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Identity()), 0.05f);
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation, other hemisphere
    // The dot products of b and negB with a have opposite signs, so one of these two calls has to
    // flip an end to stay on the short arc.
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Identity()), 0.05f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 1.0f), b), 0.05f);
}

TEST(Mathf, SaturatingAddNeverWraps) {
    // The true sum, 2147484000, is 353 past the largest int.
    EXPECT_EQ(Mathf::SaturatingAdd(2147483000, 1000), 2147483647);
    EXPECT_EQ(Mathf::SaturatingAdd(-2147483000, -1000), -2147483647 - 1);
    EXPECT_EQ(Mathf::SaturatingAdd(3, -5), -2);
}

TEST(Mathf, DeltaAngleIsTheShortWay) {
    // 10 - 350 is -340, and a full turn more gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::Repeat360(-90), 270);
}

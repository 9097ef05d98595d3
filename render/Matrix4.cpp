/*
 * Builds the matrices that take a point from model to world, camera and clip space, and multiplies
 * and applies them to column vectors. ProjectToPixels follows the whole camera path: View, then
 * Perspective, the division by w in TransformPoint, and a mapping to pixels.
 */
#include "render/Matrix4.h"

#include <cmath>

#include "core/Mathf.h"

namespace Vintrel::Render {

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vector3 Matrix4::TransformPoint(Vector3 v) const {
    const float x = at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3);
    const float y = at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3);
    const float z = at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3);
    const float w = at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3);
    // A w near zero, as for a point in the camera's own plane, has no usable quotient, so the
    // undivided values are returned.
    return std::fabs(w) > 1e-12f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Matrix4 Matrix4::TranslationRotationScale(Vector3 t, Quaternion r, Vector3 s) {
    const Vector3 ax = r * Vector3{s.x, 0, 0};
    const Vector3 ay = r * Vector3{0, s.y, 0};
    const Vector3 az = r * Vector3{0, 0, s.z};
    Matrix4 out;
    out.m = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
    return out;
}

Matrix4 Matrix4::View(const Camera& camera) {
    const Quaternion q = camera.rotation.Normalized();
    const Vector3 right = q * Vector3::Right();
    const Vector3 up = q * Vector3::Up();
    const Vector3 back = -(q * Vector3::Forward());
    const Vector3 p = camera.position;
    Matrix4 v;
    // The camera axes fill the rows, which undoes the rotation because they have unit length and
    // stand at right angles. The dot products bring the camera's position to the origin.
    v.m = {right.x,
           up.x,
           back.x,
           0,
           right.y,
           up.y,
           back.y,
           0,
           right.z,
           up.z,
           back.z,
           0,
           -Vector3::Dot(right, p),
           -Vector3::Dot(up, p),
           -Vector3::Dot(back, p),
           1};
    return v;
}

Matrix4 Matrix4::Perspective(float fov, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    Matrix4 p;
    // After the division by w, which is -z, a point at z = -n has depth -1 and one at z = -f has
    // depth 1. A 90 degree fov gives t = 1.
    p.m = {t / aspect,          0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
           2 * f * n / (n - f), 0};
    return p;
}

Matrix4 Matrix4::Orthographic(float l, float r, float b, float t) {
    Matrix4 o;
    // Depth is just negated, so z from -1 to 1 stays in the clip volume.
    o.m = {2 / (r - l),        0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, -(r + l) / (r - l),
           -(t + b) / (t - b), 0, 1};
    return o;
}

Float2 ProjectToPixels(const Camera& camera, Vector3 world, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 vp =
        Matrix4::Perspective(camera.verticalFov, aspect, camera.nearPlane, camera.farPlane) *
        Matrix4::View(camera);
    const Vector3 ndc = vp.TransformPoint(world);
    // Maps -1..1 to 0..size: on a width of 800, x = 0 lands on 400 and x = 0.5 on 600.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(height)};
}

}  // namespace Vintrel::Render

#pragma once
// Column-major 4 x 4 float matrices in the layout OpenGL uniforms take.

#include <array>

#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "render/DrawList.h"

namespace Vintrel::Render {

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Matrix4 operator*(const Matrix4& o) const;
    // Transforms (v, 1) and divides by w.
    Vector3 TransformPoint(Vector3 v) const;

    static Matrix4 TranslationRotationScale(Vector3 t, Quaternion r, Vector3 s);
    // World to camera space with OpenGL's convention (camera looks along -Z), which mirrors Z
    // because the world's forward is +Z.
    static Matrix4 View(const Camera& camera);
    static Matrix4 Perspective(float verticalFovDegrees, float aspect, float nearPlane,
                               float farPlane);
    static Matrix4 Orthographic(float left, float right, float bottom, float top);
};

// Where a world point lands on a framebuffer of the given size, in pixels with the origin at
// the bottom-left.
Float2 ProjectToPixels(const Camera& camera, Vector3 world, int width, int height);

}  // namespace Vintrel::Render

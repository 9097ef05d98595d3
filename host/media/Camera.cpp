/*
 * Converts between screen pixels and world space for a perspective or orthographic view, and picks
 * the camera to draw with. Both conversions take their view size from HalfViewOf and use the same
 * -1 to 1 screen range, so a change to one must be mirrored in the other.
 */
#include "host/media/Camera.h"

#include <cmath>

#include "core/Mathf.h"
#include "host/Description.h"
#include "host/World.h"

namespace Vintrel::Host {

void Camera::Describe(Description<Camera>& d) {
    d.Heading("Projection");
    d.Field("fieldOfView", &Camera::fieldOfView);
    d.Field("nearClipPlane", &Camera::nearClipPlane);
    d.Field("farClipPlane", &Camera::farClipPlane);
    d.Field("orthographic", &Camera::orthographic);
    d.Field("orthographicSize", &Camera::orthographicSize);
    d.Heading("Output");
    d.Field("backgroundColor", &Camera::backgroundColor);
    d.Field("depth", &Camera::depth);
}

namespace {
// Half extents of the view at distance 1 (perspective) or absolute (orthographic).
struct HalfView {
    float width, height;
};
HalfView HalfViewOf(const Camera& c, float screenWidth, float screenHeight) {
    const float aspect = screenHeight > 0 ? screenWidth / screenHeight : 1.0f;
    // A 60 degree field of view gives tan(30°), about 0.577; on a 1920 x 1080 screen the half
    // width is then about 1.026.
    const float h =
        c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {h * aspect, h};
}
}  // namespace

Ray Camera::ScreenPointToRay(float x, float y, float screenWidth, float screenHeight) const {
    const HalfView half = HalfViewOf(*this, screenWidth, screenHeight);
    // Maps pixels to -1 at the left or bottom edge and 1 at the right or top: x = 1440 of 1920
    // gives 0.5.
    const float nx = 2 * x / screenWidth - 1;
    const float ny = 2 * y / screenHeight - 1;
    const Transform& t = transform();
    if (orthographic) {
        const Vector3 local{nx * half.width, ny * half.height, nearClipPlane};
        return {t.position() + t.rotation() * local, t.forward()};
    }
    // The half extents hold at distance 1, hence z = 1. Scaling by nearClipPlane moves the origin
    // onto the near plane without changing the direction.
    const Vector3 local{nx * half.width, ny * half.height, 1};
    return {t.position() + t.rotation() * (local * nearClipPlane),
            (t.rotation() * local).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const {
    const HalfView half = HalfViewOf(*this, screenWidth, screenHeight);
    const Transform& t = transform();
    const Vector3 local = t.rotation().Inverse() * (world - t.position());
    float nx = local.x / half.width;
    float ny = local.y / half.height;
    // Perspective shrinks offsets with distance, an orthographic view does not. The zero test
    // avoids dividing by zero for a point level with the camera. Behind the camera the negative z
    // mirrors x and y, so callers need to look at the returned z.
    if (!orthographic && local.z != 0) {
        nx /= local.z;
        ny /= local.z;
    }
    return {(nx + 1) * 0.5f * screenWidth, (ny + 1) * 0.5f * screenHeight, local.z};
}

Camera* Camera::Main(World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (c->enabled() && (!best || c->depth > best->depth))
            best = c;
    }
    return best;
}

}  // namespace Vintrel::Host

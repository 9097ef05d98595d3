#pragma once
// One frame's worth of things to draw, as plain values: the host fills it from the scene and the
// Renderer draws it. Keep one DrawList alive and Clear() it each frame so vectors keep capacity.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Quaternion.h"
#include "core/Rect.h"
#include "core/Vector3.h"

namespace Vintrel::Render {

struct Float2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Float2&) const = default;
};

// A mesh known to a Renderer: one of the built-in primitives or an uploaded mesh. Id 0 is none.
struct MeshHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const MeshHandle&) const = default;
};

// A texture known to a Renderer. Id 0 is none (plain colour).
struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const TextureHandle&) const = default;
};

// Built-in meshes, each about one unit across and centred on the origin:
// Box 1 x 1 x 1; Cylinder and Cone radius 0.5, height 1 along Y (the cone's rounded tip at +Y);
// Sphere radius 0.5; Plane 1 x 1 in XZ facing +Y; Quad 1 x 1 in XY facing -Z (towards a camera
// that looks along +Z).
enum class Primitive : std::uint32_t { Box = 1, Cylinder, Cone, Sphere, Plane, Quad };
constexpr MeshHandle PrimitiveMesh(Primitive p) {
    return {static_cast<std::uint32_t>(p)};
}

// The camera looks along its rotation's +Z with +Y up; fov is vertical, in degrees.
struct Camera {
    Vector3 position{0, 5, -10};
    Quaternion rotation = Quaternion::Identity();
    float verticalFov = 60;
    float nearPlane = 0.3f;
    float farPlane = 500;
    Color clearColor{0.78f, 0.88f, 0.98f, 1};
};

// Light travelling along `direction` (it need not be normalised); ambient fills the shadow side.
struct DirectionalLight {
    Vector3 direction{0.3f, -1, 0.45f};
    Color color{0.62f, 0.6f, 0.56f, 1};
    Color ambient{0.45f, 0.47f, 0.52f, 1};
};

// A lit mesh. Alpha below 1 draws it blended after the opaque ones, far to near.
struct MeshInstance {
    MeshHandle mesh = PrimitiveMesh(Primitive::Box);
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    Color color = Color::White();
    TextureHandle texture;
    Float2 textureOffset;  // added to the mesh's texture coordinates
};

// A camera-facing ribbon through the points; width in world units.
struct LineStrip {
    std::vector<Vector3> points;
    float width = 0.1f;
    Color color = Color::White();
};

// A round camera-facing dot; size is its diameter in world units.
struct Particle {
    Vector3 position;
    float size = 0.2f;
    Color color = Color::White();
};

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

// Text that always faces the camera, centred on `position`; size is the line height in world
// units. Depth-tested against meshes unless alwaysOnTop.
struct WorldText {
    std::string text;  // UTF-8
    Vector3 position;
    float size = 1;
    Color color = Color::White();
    bool bold = true;
    bool alwaysOnTop = false;
    float minScreenSize = 0;  // fraction of the screen's height; 0: none
    // A rim of outlineColor round the glyphs, outlineWidth lines wide (0.05: a twentieth of the
    // drawn line height); none at 0.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
};

enum class CanvasItemKind : std::uint8_t { Image, Text };
// Images fill from the left (Horizontal), from the bottom (Vertical), or as a pie that grows
// clockwise from twelve o'clock around the rectangle's centre (Radial360).
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

// One element of the interface layer, in canvas pixels with the origin at the canvas's
// bottom-left corner. An Image is a rectangle of colour, tinted texture if one is set, cut to
// fillAmount; a Text is laid out inside rect with the alignment, size in canvas pixels per line.
struct CanvasItem {
    CanvasItemKind kind = CanvasItemKind::Image;
    Rect rect;
    Color color = Color::White();
    // Image
    TextureHandle texture;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Text
    std::string text;  // UTF-8; '\n' starts a new line
    float fontSize = 48;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool bold = false;
    bool wrap = false;  // break lines at spaces to stay inside rect's width
    // A rim of outlineColor this many canvas pixels wide around every glyph (none at 0), so that
    // the text reads on any colour behind it.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // Drawn only inside this rectangle (a scroll view's viewport), when set.
    std::optional<Rect> clip;

    static CanvasItem Image(Rect r, Color c, TextureHandle t = {}) {
        CanvasItem i;
        i.rect = r;
        i.color = c;
        i.texture = t;
        return i;
    }
    static CanvasItem Text(Rect r, std::string s, float size, Color c,
                           HorizontalAlign h = HorizontalAlign::Center,
                           VerticalAlign v = VerticalAlign::Middle) {
        CanvasItem i;
        i.kind = CanvasItemKind::Text;
        i.rect = r;
        i.text = std::move(s);
        i.fontSize = size;
        i.color = c;
        i.horizontalAlign = h;
        i.verticalAlign = v;
        return i;
    }
};

// The canvas is laid out for a portrait reference resolution and scaled uniformly so that the
// whole reference fits the window: it matches the window's width on screens taller than the
// reference aspect and its height on wider ones; the other axis gets more canvas pixels.
struct CanvasSettings {
    float referenceWidth = 1080;
    float referenceHeight = 1920;
};

struct DrawList {
    Camera camera;
    DirectionalLight light;
    std::vector<MeshInstance> meshes;
    std::vector<LineStrip> lines;
    std::vector<Particle> particles;
    std::vector<WorldText> labels;
    CanvasSettings canvasSettings;
    std::vector<CanvasItem> canvas;  // drawn in order, later items on top

    void Clear() {
        meshes.clear();
        lines.clear();
        particles.clear();
        labels.clear();
        canvas.clear();
    }
};

}  // namespace Vintrel::Render

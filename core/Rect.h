#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.

namespace Vintrel {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;

    // Described as a record with the fields "x", "y", "width" and "height".
    template <class D>
    static void Describe(D& d) {
        d.Field("x", &Rect::x);
        d.Field("y", &Rect::y);
        d.Field("width", &Rect::width);
        d.Field("height", &Rect::height);
    }
};

}  // namespace Vintrel

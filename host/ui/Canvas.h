#pragma once
// The root of a screen-space interface. Its elements are laid out in canvas units: the screen
// scaled so that the reference resolution fits, matching width (0), height (1) or a mix of both
// on a logarithmic scale. Canvases with a greater sort order are drawn over lower ones.
//
// The interface service places the canvas object's transform at the screen centre with the
// scale factor as its scale, so the world position of every element is its screen position in
// pixels (origin bottom left) and local positions are in canvas units.

#include "host/Component.h"
#include "host/input/Vector2.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class Canvas final : public ComponentOf<Canvas> {
public:
    static void Describe(Description<Canvas>& d);

    Vector2 referenceResolution{1080, 1920};  // a portrait phone
    float matchWidthOrHeight = 0;             // 0 width, 1 height
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of this size.
    float ScaleFactor(float screenWidth, float screenHeight) const;
    // The canvas size in canvas units.
    Vector2 Size(float screenWidth, float screenHeight) const;
};

}  // namespace Vintrel::Host

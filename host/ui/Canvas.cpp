/*
 * Works out how many pixels a canvas unit covers by blending the width and height ratios as powers
 * of two.
 */
#include "host/ui/Canvas.h"

#include <cmath>

#include "core/Mathf.h"
#include "host/Description.h"

namespace Vintrel::Host {

void Canvas::Describe(Description<Canvas>& d) {
    d.Heading("Scaling");
    d.Field("referenceResolution", &Canvas::referenceResolution);
    d.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    d.Heading("Drawing");
    d.Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
    // The fallback of 1 keeps the logarithms finite and Size from dividing by zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 1;
    // With a reference of 1080x1920, a 2160x1920 screen gives 1 and 0; a match of 0.5 blends them
    // to 0.5, a factor of about 1.414.
    const float logWidth = std::log2(screenWidth / referenceResolution.x);
    const float logHeight = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

Vector2 Canvas::Size(float screenWidth, float screenHeight) const {
    const float s = ScaleFactor(screenWidth, screenHeight);
    return {screenWidth / s, screenHeight / s};
}

}  // namespace Vintrel::Host

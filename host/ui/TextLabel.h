#pragma once
// Text standing in the world (a multiplier's "x2", a floor's amount), placed by its object's
// transform and facing the way the transform faces.

#include <string>

#include "core/Color.h"
#include "host/Component.h"
#include "host/media/Fadeable.h"
#include "host/ui/TextAnchor.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class TextLabel final : public ComponentOf<TextLabel>, public Fadeable {
public:
    static void Describe(Description<TextLabel>& d);
    float alpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    std::string text;
    float fontSize = 1;  // height of a line in world units
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // The least height of a line on screen, as a fraction of the screen's height, so far-off
    // text stays readable; 0 lets it shrink with distance.
    float minScreenSize = 0;
    // A rim of outlineColor round the glyphs, as a fraction of the drawn line height (none at
    // 0); it fades with the text.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
};

}  // namespace Vintrel::Host

#pragma once
// An interface picture: a sprite tinted by the colour, or a plain rectangle without one. A
// filled image shows only fillAmount of itself (a loading bar, a timer ring).

#include "host/media/Sprite.h"
#include "host/ui/Graphic.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public ComponentOf<Image, Graphic> {
public:
    static void Describe(Description<Image>& d);

    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    // Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from
    // twelve o'clock around the centre.
    FillMethod fillMethod = FillMethod::Horizontal;
    // Stored as set (callers may pass any value); drawn clamped to [0, 1].
    float fillAmount = 1;

    float drawnFillAmount() const;
};

}  // namespace Vintrel::Host

// Descriptions of the simple widgets, whose behaviour lives in the front end.

#include "core/Mathf.h"
#include "host/Description.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/ui/TextLabel.h"

namespace Vintrel::Host {

void Image::Describe(Description<Image>& d) {
    d.Field("sprite", &Image::sprite);
    d.Field<Color>("color", &Image::color);
    d.Field<bool>("raycastTarget", &Image::raycastTarget);
    d.Heading("Fill");
    d.Field("type", &Image::type);
    d.Field("fillMethod", &Image::fillMethod);
    d.Field("fillAmount", &Image::fillAmount);
}

// Only the Filled type heeds fillAmount: 1.4 draws as 1 there, and 0.3 on another type still draws
// the whole image. The stored field keeps its unclamped value.
float Image::drawnFillAmount() const {
    return type == ImageType::Filled ? Mathf::Clamp01(fillAmount) : 1.0f;
}

void Text::Describe(Description<Text>& d) {
    d.Field("text", &Text::text);
    // color and raycastTarget are inherited, so &Text::color is a pointer to a member of the base
    // class. Naming the value type spares the compiler from deducing the owner from it, and the
    // pointer converts to a member of Text.
    d.Field<Color>("color", &Text::color);
    d.Field("alignment", &Text::alignment);
    d.Field("fontSize", &Text::fontSize);
    d.Field("fontStyle", &Text::fontStyle);
    d.Field("richText", &Text::richText);
    d.Field<bool>("raycastTarget", &Text::raycastTarget);
    d.Heading("Outline");
    d.Field("outlineWidth", &Text::outlineWidth);
    d.Field("outlineColor", &Text::outlineColor);
}

void TextLabel::Describe(Description<TextLabel>& d) {
    d.Field("text", &TextLabel::text);
    d.Field("fontSize", &TextLabel::fontSize);
    // TextLabel declares color itself, so the type needs no naming here.
    d.Field("color", &TextLabel::color);
    d.Field("alignment", &TextLabel::alignment);
    d.Field("minScreenSize", &TextLabel::minScreenSize);
    d.Heading("Outline");
    d.Field("outlineWidth", &TextLabel::outlineWidth);
    d.Field("outlineColor", &TextLabel::outlineColor);
}

}  // namespace Vintrel::Host

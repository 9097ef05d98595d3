#pragma once
// Interface text drawn in its element's rectangle. With richText, tags such as <b> and
// <color=#ff0000> style parts of it (the front end interprets them). Text takes no presses
// unless raycastTarget is switched on, so labels on buttons leave presses to the button.

#include <string>

#include "host/ui/Graphic.h"
#include "host/ui/TextAnchor.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

enum class FontStyle { Normal, Bold };

class Text final : public ComponentOf<Text, Graphic> {
public:
    static void Describe(Description<Text>& d);
    Text() { raycastTarget = false; }

    std::string text;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float fontSize = 36;                      // canvas units
    FontStyle fontStyle = FontStyle::Normal;  // the whole text; <b> makes a rich text bold too
    bool richText = true;
    // A rim of outlineColor outlineWidth canvas units wide round the glyphs (none at 0), so the
    // text stays readable over whatever passes behind it.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
};

}  // namespace Vintrel::Host

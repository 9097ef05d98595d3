#pragma once
// Interface text may carry style tags (<b>, <i>, <size=40>, <color=#ff0000>); the renderer
// draws one style per text, so the tags are taken out and their styles applied to the whole.

#include <optional>
#include <string>
#include <string_view>

#include "core/Color.h"

namespace Vintrel::Render {

struct RichTextStyle {
    bool bold = false;
    std::optional<Color> color;  // the first colour tag's
};

// Writes the text without its tags into `out` (reusing its capacity). Text in angle brackets
// that is not a known tag stays as it is.
RichTextStyle StripRichText(std::string_view text, std::string& out);

// "#rgb", "#rrggbb", "#rrggbbaa" or a few names ("red", "white", ...).
std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace Vintrel::Render

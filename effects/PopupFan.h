#pragma once
// Spreads popups that appear together at one place: the first stays, the next ones step out
// left and right in turn and higher, so nine popups at one fall read as nine. A popup with a
// world text steps by the size its text is drawn at: half its width sideways and a line and a
// gap upwards, so no two of them cover each other (neighbours on one side differ by a line in
// height, the two of one step by a whole width and a gap across).

#include <cstdint>
#include <string_view>

#include "core/Vector3.h"
#include "host/Description.h"

namespace Vintrel::Effects {

class PopupFan : public Host::ComponentOf<PopupFan> {
public:
    float spacing = 0.6f;  // sideways, between neighbours, at least
    float lift = 0.25f;    // upwards, per step out, at least
    float gap = 0.2f;      // between two texts, in lines of the text
    float radius = 0.75f;  // popups closer than this count as at one place

    // The width of a line of text in the game's bold face, estimated from its characters at
    // `lineHeight`; never less than the drawn width of the amounts a popup shows.
    static float TextWidth(std::string_view text, float lineHeight);

    static void Describe(Host::Description<PopupFan>& d);

protected:
    void Start() override;

private:
    // The height of a line of this popup's text as drawn at its largest, or 0 without a text.
    float DrawnLineHeight();

    Vector3 anchor_;
    std::uint64_t frame_ = 0;
    bool placed_ = false;
};

}  // namespace Vintrel::Effects

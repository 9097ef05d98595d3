#pragma once
// Something an interface draws in its rectangle (an image, a text). Graphics with
// raycastTarget take pointer presses for their object; a disabled graphic is not drawn and
// takes none.

#include "core/Color.h"
#include "host/Component.h"

namespace Vintrel::Host {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

}  // namespace Vintrel::Host

#pragma once
// One finger on the screen as the game sees it in one frame.

#include "host/input/Vector2.h"

namespace Vintrel::Host {

enum class TouchPhase {
    Began,       // the finger touched the screen this frame
    Moved,       // it moved since the previous frame
    Stationary,  // it rests where it was in the previous frame
    Ended,       // it left the screen this frame
    Canceled,    // the system took the touch away this frame (a call, a gesture)
};

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // pixels, origin bottom left
    Vector2 deltaPosition;  // movement since the previous frame; zero when it began
};

}  // namespace Vintrel::Host

#pragma once
// The screen size the interface lays itself out for: the input service's, or the default
// portrait phone when the world has none.

#include "host/input/Vector2.h"

namespace Vintrel::Host {

class World;
Vector2 ScreenSizeOf(const World& world);

}  // namespace Vintrel::Host

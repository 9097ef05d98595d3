#pragma once
// A marker for a string field that names a scene of the build list: tools offer the build's
// scenes for it and check the name. It has no effect while the game runs.

namespace Vintrel::Core {

struct SceneAttribute {};

}  // namespace Vintrel::Core

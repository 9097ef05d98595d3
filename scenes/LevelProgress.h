#pragma once
// What the level loaders show of a background load: its progress scaled so that the point at
// which the host has the scene ready (0.9) shows as a full bar.

#include <algorithm>

namespace Vintrel::SceneManagement {

inline constexpr float kSceneReadyProgress = 0.9f;

// 0.45 shows as 0.5, and 0.9 or more as exactly 1 (dividing the float 0.9 by the double 0.9
// would give 0.99999997, which never ends the bar).
constexpr float ShownLoadProgress(float operationProgress) {
    if (operationProgress >= kSceneReadyProgress)
        return 1;
    return std::clamp(operationProgress / kSceneReadyProgress, 0.0f, 1.0f);
}

}  // namespace Vintrel::SceneManagement

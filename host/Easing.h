#pragma once
// Easing curves by their standard names ("Linear", "OutQuad", "InOutQuad", ...).

#include <optional>
#include <string_view>

namespace Vintrel::Host {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The tween facility's default.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1 for every curve.
float Evaluate(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace Vintrel::Host

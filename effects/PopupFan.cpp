#include "effects/PopupFan.h"

#include <algorithm>
#include <cmath>

#include "core/Mathf.h"
#include "effects/PopScale.h"
#include "host/World.h"
#include "host/media/Camera.h"
#include "host/ui/TextLabel.h"

namespace Vintrel::Effects {

namespace {
// The bold face's widest amount characters (digits, "$") advance by a little under this share
// of the line height; "-" by less.
constexpr float kAdvance = 0.62f;
}  // namespace

float PopupFan::TextWidth(std::string_view text, float lineHeight) {
    return static_cast<float>(text.size()) * kAdvance * lineHeight;
}

float PopupFan::DrawnLineHeight() {
    const auto* label = gameObject().GetComponent<Host::TextLabel>();
    if (!label || label->text.empty())
        return 0;
    // A popup that pops grows to its full size (a scale of one) while it shows.
    float scale = transform().lossyScale().y;
    if (gameObject().GetComponent<PopScale>())
        scale = std::max(scale, 1.0f);
    float line = label->fontSize * scale;
    // Far off, the text is drawn larger than its size: at the least share of the screen's height.
    if (label->minScreenSize > 0) {
        if (const Host::Camera* camera = Host::Camera::Main(world())) {
            const Host::Transform& eye = camera->transform();
            const float depth = Vector3::Dot(anchor_ - eye.position(), eye.forward());
            const float halfFov = camera->fieldOfView * 0.5f * Mathf::Deg2Rad;
            if (depth > 0)
                line = std::max(line, label->minScreenSize * 2 * depth * std::tan(halfFov));
        }
    }
    return line;
}

void PopupFan::Start() {
    // Placed by its spawner after it woke, so the spot is read here, before anything moves it.
    anchor_ = transform().position();
    frame_ = world().time().frameCount;
    int index = 0;
    for (const PopupFan* other : world().FindObjectsOfType<PopupFan>()) {
        if (other != this && other->placed_ && other->frame_ == frame_ &&
            Vector3::Distance(other->anchor_, anchor_) < radius)
            ++index;
    }
    placed_ = true;
    if (index == 0)
        return;
    float across = spacing, up = lift;
    if (const float line = DrawnLineHeight(); line > 0) {
        const auto* label = gameObject().GetComponent<Host::TextLabel>();
        across = std::max(across, (TextWidth(label->text, line) + gap * line) / 2);
        up = std::max(up, line * (1 + gap));
    }
    const int step = (index + 1) / 2;
    const float side = index % 2 == 1 ? 1.0f : -1.0f;
    transform().SetPosition(anchor_ + Vector3{side * static_cast<float>(step) * across,
                                              static_cast<float>(step) * up, 0});
}

void PopupFan::Describe(Host::Description<PopupFan>& d) {
    d.Field("spacing", &PopupFan::spacing);
    d.Field("lift", &PopupFan::lift);
    d.Field("gap", &PopupFan::gap);
    d.Field("radius", &PopupFan::radius);
}

}  // namespace Vintrel::Effects

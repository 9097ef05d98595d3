#pragma once
// Whether the player can see the game: the front end reports its window losing focus or being
// minimised, as a phone reports the app going to the background, so that the game can pause.

#include "core/Notification.h"
#include "host/World.h"
#include "host/WorldService.h"

namespace Vintrel::Host {

class ApplicationFocus final : public WorldService {
public:
    bool isHidden() const { return hidden_; }
    // Raises onHiddenChanged only when the state changes.
    void SetHidden(bool hidden) {
        if (hidden == hidden_)
            return;
        hidden_ = hidden;
        onHiddenChanged.Raise(hidden);
    }

    Notification<bool> onHiddenChanged;  // true: hidden

private:
    bool hidden_ = false;
};

// The world's focus service, created on first use.
inline ApplicationFocus& ApplicationFocusOf(World& world) {
    if (auto* f = world.FindService<ApplicationFocus>())
        return *f;
    return world.AddService<ApplicationFocus>();
}

}  // namespace Vintrel::Host

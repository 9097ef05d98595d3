/*
 * Answers Init within the call and turns changes of the application's hidden state, checked in
 * each InputPhase, into visibility callbacks.
 */
#include "host/sdk/LocalSocialService.h"

#include "host/World.h"
#include "host/input/ApplicationFocus.h"

namespace Vintrel::Host {

void LocalSocialService::Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged) {
    ++initCount_;
    onCalled.Raise("init");
    initialized_ = initSucceeds_;
    if (initialized_)
        visibility_ = std::move(onVisibilityChanged);
    // Called last, so the callback already sees the final IsInitialized value.
    if (onInitComplete)
        onInitComplete();
}

void LocalSocialService::ActivateApp() {
    ++activationCount_;
    onCalled.Raise("activateApp");
}

void LocalSocialService::InputPhase(World& world) {
    const ApplicationFocus* focus = world.FindService<ApplicationFocus>();
    const bool hidden = focus && focus->isHidden();
    // The state is tracked before Init too, so an application already hidden by then is not
    // reported until it changes again.
    if (hidden == lastHidden_)
        return;
    lastHidden_ = hidden;
    if (visibility_) {
        // A copy: the callback may start the SDK again and replace the one kept.
        const VisibilityCallback callback = visibility_;
        callback(!hidden);
    }
}

}  // namespace Vintrel::Host

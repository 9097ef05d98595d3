#pragma once
// The social SDK without a network: initialising succeeds at once (or fails, when made so for
// a test), activations are counted, and the game is reported hidden while the application is
// hidden (the window lost its focus or was minimised, or a touch script said so) and shown
// when it comes back.

#include "host/sdk/SocialService.h"

namespace Vintrel::Host {

class LocalSocialService final : public SocialService {
public:
    explicit LocalSocialService(bool initSucceeds = true) : initSucceeds_(initSucceeds) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged) override;
    void ActivateApp() override;

    int initCount() const { return initCount_; }
    int activationCount() const { return activationCount_; }

    // Reports a change of the application's hidden state to the visibility callback.
    void InputPhase(World& world) override;

private:
    bool initSucceeds_;
    bool initialized_ = false;
    int initCount_ = 0;
    int activationCount_ = 0;
    bool lastHidden_ = false;
    VisibilityCallback visibility_;
};

}  // namespace Vintrel::Host

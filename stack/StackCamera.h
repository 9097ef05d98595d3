#pragma once
// Pulls the camera back as the stack grows: the longer the line of cones in front of the
// runner, the farther the camera stands behind and above it (along its own view), eased, so
// the nearer cones and a stack swinging across the lane stay in frame. Only the camera moves.

#include "host/Description.h"
#include "stack/CollectiblesManager.h"

namespace Vintrel::Gameplay::Pilewind {

class StackCamera : public Host::ComponentOf<StackCamera> {
public:
    Host::Ref<CollectiblesManager> collectiblesManager;
    float pullBackPerCone = 0.15f;  // world units along the view, for each cone after the first
    float maxPullBack = 6;
    float smoothing = 3;  // per second; higher follows faster

    // How far the camera stands back from where it was placed, now.
    float pullBack() const { return pullBack_; }

    static void Describe(Host::Description<StackCamera>& d);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vector3 home_;  // the placed local position
    float pullBack_ = 0;
};

}  // namespace Vintrel::Gameplay::Pilewind

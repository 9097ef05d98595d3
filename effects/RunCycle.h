#pragma once
// A character's run cycle, for the eye only: while the object travels over the ground its body
// bobs and its legs and arms swing, stride by stride with the distance covered; when it stands
// (before a run starts, once it ends, in a menu) the limbs ease back to their rest pose. It moves
// only the parts it names, never the object itself, so where anything stands stays as it was.

#include "host/Description.h"
#include "host/TemplateRef.h"

namespace Vintrel::Effects {

class RunCycle : public Host::ComponentOf<RunCycle> {
public:
    Host::TransformRef body;  // bobs up and down, twice a cycle
    Host::TransformRef leftLeg;
    Host::TransformRef rightLeg;
    Host::TransformRef leftArm;
    Host::TransformRef rightArm;
    float strideLength = 1.4f;   // ground covered by one step (half a cycle)
    float bobHeight = 0.08f;     // how high the body rises mid-step
    float legSwing = 35;         // degrees either way about the limb's X axis
    float armSwing = 30;         // arms swing against the legs on their side
    float runningSpeed = 1;      // ground speed (units per second) above which it runs
    float blendSeconds = 0.15f;  // from standing to the full stride and back

    // 0 standing still, 1 in full stride.
    float amount() const { return amount_; }

    static void Describe(Host::Description<RunCycle>& d);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Rest {
        Host::TransformRef part;
        Quaternion rotation;
    };
    void Pose();

    Vector3 lastPosition_;
    Vector3 bodyRest_;
    Rest limbs_[4];
    float phase_ = 0;  // radians; a cycle is two steps
    float amount_ = 0;
};

}  // namespace Vintrel::Effects

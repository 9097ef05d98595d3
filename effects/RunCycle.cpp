/*
 * Turns ground travel into a pose. Start records the rest pose and the starting position; each
 * LateUpdate then measures the distance moved, advances a phase by it and eases an amount between
 * 0 and 1, and Pose combines the two with the rest pose. Distance drives the phase and time drives
 * the amount, so feet keep pace with the ground at any speed above the threshold.
 */
#include "effects/RunCycle.h"

#include <cmath>
#include <numbers>

#include "core/Mathf.h"
#include "host/World.h"

namespace Vintrel::Effects {

void RunCycle::Start() {
    lastPosition_ = transform().position();
    if (body)
        bodyRest_ = body->localPosition();
    // The order here must match the angles in Pose, which pairs the two arrays by index.
    const Host::TransformRef parts[4] = {leftLeg, rightLeg, leftArm, rightArm};
    for (int i = 0; i < 4; ++i)
        limbs_[i] = {parts[i], parts[i] ? parts[i]->localRotation() : Quaternion{}};
}

void RunCycle::LateUpdate() {
    const float dt = world().time().deltaTime;
    if (dt <= 0)
        return;  // paused: hold the pose
    const Vector3 now = transform().position();
    Vector3 moved = now - lastPosition_;
    moved.y = 0;  // a climb or a drop is not a stride
    lastPosition_ = now;
    const float distance = moved.Magnitude();
    const bool running = distance / dt > runningSpeed;
    // A frame of 0.03 seconds with a blend of 0.15 changes the amount by 0.2, so full stride takes
    // five frames; a blend of zero switches at once.
    const float step = blendSeconds > 0 ? dt / blendSeconds : 1;
    amount_ = Mathf::Clamp01(amount_ + (running ? step : -step));
    // One stride length adds half a turn: 0.7 units of a 1.4 stride add a quarter turn, where the
    // sine peaks. While the runner eases to a stop the phase holds still, so the limbs shrink back
    // from where they were instead of jumping.
    if (running && strideLength > 0)
        phase_ = std::fmod(phase_ + distance / strideLength * std::numbers::pi_v<float>,
                           2 * std::numbers::pi_v<float>);
    else if (amount_ == 0)
        phase_ = 0;  // the next run starts from the first step
    Pose();
}

void RunCycle::Pose() {
    const float swing = std::sin(phase_) * amount_;
    // The absolute value lifts the body in both halves of the cycle, once per step.
    if (body)
        body->SetLocalPosition(bodyRest_ +
                               Vector3{0, std::abs(std::sin(phase_)) * bobHeight * amount_, 0});
    // Each leg swings against the other; each arm against the leg on its side.
    const float angles[4] = {legSwing * swing, -legSwing * swing, -armSwing * swing,
                             armSwing * swing};
    for (int i = 0; i < 4; ++i) {
        // Built from the recorded rest rotation, not the current one, so swings do not add up over
        // frames.
        if (limbs_[i].part)
            limbs_[i].part->SetLocalRotation(limbs_[i].rotation *
                                             Quaternion::AngleAxis(angles[i], Vector3::Right()));
    }
}

void RunCycle::Describe(Host::Description<RunCycle>& d) {
    d.Heading("Parts");
    d.Field("body", &RunCycle::body);
    d.Field("leftLeg", &RunCycle::leftLeg);
    d.Field("rightLeg", &RunCycle::rightLeg);
    d.Field("leftArm", &RunCycle::leftArm);
    d.Field("rightArm", &RunCycle::rightArm);
    d.Heading("Stride");
    d.Field("strideLength", &RunCycle::strideLength);
    d.Field("bobHeight", &RunCycle::bobHeight);
    d.Field("legSwing", &RunCycle::legSwing);
    d.Field("armSwing", &RunCycle::armSwing);
    d.Field("runningSpeed", &RunCycle::runningSpeed);
    d.Field("blendSeconds", &RunCycle::blendSeconds);
}

}  // namespace Vintrel::Effects

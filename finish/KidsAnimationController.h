#pragma once
// The group of kids at a multiplier point: an idle clip when they wake, a happy one when the
// point takes a cone. Clips are played by name: the object's animation controller holds a
// state named like each clip.

#include <string>
#include <vector>

#include "host/Description.h"
#include "host/media/Animator.h"

class KidsAnimationController : public Vintrel::Host::ComponentOf<KidsAnimationController> {
public:
    std::vector<std::string> idleAnimations;
    std::vector<std::string> happyAnimations;

    void PlayHappyAnimation();

    static void Describe(Vintrel::Host::Description<KidsAnimationController>& d);

protected:
    void Awake() override;

private:
    // One clip drawn uniformly from the list; an empty list plays nothing.
    void PlayOneOf(const std::vector<std::string>& clips);

    Vintrel::Host::Ref<Vintrel::Host::Animator> animator;
};

/*
 * Plays one random clip from the idle list on waking and one from the happy list on request, both
 * through the same draw. The animator is looked up first, since the idle clip already needs it.
 */
#include "finish/KidsAnimationController.h"

#include "host/World.h"

using namespace Vintrel;

void KidsAnimationController::Awake() {
    animator = GetComponent<Host::Animator>();
    PlayOneOf(idleAnimations);
}

void KidsAnimationController::PlayHappyAnimation() {
    PlayOneOf(happyAnimations);
}

void KidsAnimationController::PlayOneOf(const std::vector<std::string>& clips) {
    if (clips.empty())
        return;
    // Three clips give Range(0, 3), and the indexing relies on 3 itself being left out.
    const int index = world().random().Range(0, static_cast<int>(clips.size()));
    animator->Play(clips[static_cast<std::size_t>(index)]);
}

void KidsAnimationController::Describe(Host::Description<KidsAnimationController>& d) {
    d.Heading("Animation Clips");
    d.Field("idleAnimations", &KidsAnimationController::idleAnimations);
    d.Field("happyAnimations", &KidsAnimationController::happyAnimations);
    d.Method("PlayHappyAnimation", &KidsAnimationController::PlayHappyAnimation);
}

/*
 * Plays a haptic for a win, a fail or an action. Each of the three methods passes its own
 * intensity, sharpness and duration to one shared helper, which hands them to the haptics service.
 * The three sets are fields offered through Describe, so one feel can be tuned without touching
 * the others.
 */
#include "run/VibrationsManager.h"

#include "host/World.h"
#include "host/media/HapticsService.h"

namespace Vintrel::Utilities {

namespace {
void Play(Host::World& world, float intensity, float sharpness, float duration) {
    // The service is looked up on each call and added if none is found, so the first haptic needs
    // no setup and the pointer is set in either case.
    auto* haptics = world.FindService<Host::HapticsService>();
    if (!haptics)
        haptics = &world.AddService<Host::HapticsService>(world);
    haptics->PlayContinuous(intensity, sharpness, duration);
}
}  // namespace

void VibrationsManager::WinHaptic() {
    Play(world(), winIntensity, winSharpness, winDuration);
}
void VibrationsManager::FailHaptic() {
    Play(world(), failIntensity, failSharpness, failDuration);
}
void VibrationsManager::ActionHaptic() {
    Play(world(), actionIntensity, actionSharpness, actionDuration);
}

void VibrationsManager::Describe(Host::Description<VibrationsManager>& d) {
    d.Heading("Win Settings");
    d.Field("winIntensity", &VibrationsManager::winIntensity);
    d.Field("winSharpness", &VibrationsManager::winSharpness);
    d.Field("winDuration", &VibrationsManager::winDuration);
    d.Heading("Fail Settings");
    d.Field("failIntensity", &VibrationsManager::failIntensity);
    d.Field("failSharpness", &VibrationsManager::failSharpness);
    d.Field("failDuration", &VibrationsManager::failDuration);
    d.Heading("Action Settings");
    d.Field("actionIntensity", &VibrationsManager::actionIntensity);
    d.Field("actionSharpness", &VibrationsManager::actionSharpness);
    d.Field("actionDuration", &VibrationsManager::actionDuration);
    d.Method("WinHaptic", &VibrationsManager::WinHaptic);
    d.Method("FailHaptic", &VibrationsManager::FailHaptic);
    d.Method("ActionHaptic", &VibrationsManager::ActionHaptic);
}

}  // namespace Vintrel::Utilities

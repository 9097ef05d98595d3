/*
 * Keeps one mute flag on the audio service in step with the stored preference and the label. Awake
 * applies the stored choice, and ToggleMute goes through SetMuted, which updates the service, the
 * preference and the text in that order.
 */
#include "run/SoundSettings.h"

#include "host/Preferences.h"
#include "host/World.h"
#include "host/media/AudioService.h"

namespace Vintrel::Utilities {

namespace {
Host::AudioService& AudioOf(Host::World& world) {
    // Adds the service when none is found, so callers can write settings without a null check.
    if (auto* audio = world.FindService<Host::AudioService>())
        return *audio;
    return world.AddService<Host::AudioService>();
}
}  // namespace

void SoundSettings::Awake() {
    Host::AudioService& audio = AudioOf(world());
    audio.clickClip = clickSound;
    if (auto* prefs = world().FindService<Host::Preferences>())
        audio.muted = prefs->store().GetInt(kMutedKey, 0) != 0;
    ShowState();
}

bool SoundSettings::IsMuted() const {
    // Without an audio service the sound counts as on, so a first ToggleMute mutes.
    auto* audio = world().FindService<Host::AudioService>();
    return audio && audio->muted;
}

void SoundSettings::SetMuted(bool muted) {
    AudioOf(world()).muted = muted;
    if (auto* prefs = world().FindService<Host::Preferences>())
        prefs->store().SetInt(kMutedKey, muted ? 1 : 0);
    // ShowState reads the flag back through IsMuted, so it must run after the flag is set.
    ShowState();
}

void SoundSettings::ToggleMute() {
    SetMuted(!IsMuted());
}

void SoundSettings::ShowState() {
    if (Host::Text* t = stateText.get())
        t->text = IsMuted() ? offText : onText;
}

void SoundSettings::Describe(Host::Description<SoundSettings>& d) {
    d.Heading("Sounds");
    d.Field("clickSound", &SoundSettings::clickSound);
    d.Heading("Switch");
    d.Field("stateText", &SoundSettings::stateText);
    d.Field("onText", &SoundSettings::onText);
    d.Field("offText", &SoundSettings::offText);
    d.Method("ToggleMute", &SoundSettings::ToggleMute);
}

}  // namespace Vintrel::Utilities

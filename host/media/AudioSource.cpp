/*
 * Turns requests to play a clip into entries in the world's AudioService. Play and PlayOneShot
 * both end in Queue, which records the object's position and the game time at that moment, so
 * moving the object afterwards does not shift the entry.
 */
#include "host/media/AudioSource.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/media/AudioService.h"

namespace Vintrel::Host {

void AudioSource::Describe(Description<AudioSource>& d) {
    d.Field("clip", &AudioSource::clip);
    d.Field("volume", &AudioSource::volume);
    d.Field("playOnAwake", &AudioSource::playOnAwake);
    d.Method("Play", &AudioSource::Play);
}

void AudioSource::Awake() {
    if (playOnAwake)
        Play();
}

void AudioSource::Play() {
    if (clip)
        Queue(*clip, volume);
}

void AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
    // A volume of 0.5 and a scale of 0.5 queue the clip at 0.25; the product is not clamped.
    Queue(oneShot, volume * volumeScale);
}

void AudioSource::Queue(AudioClip& c, float v) {
    world().Service<AudioService>().Enqueue(
        {&c, c.assetPath(), v, transform().position(), world().time().time});
}

}  // namespace Vintrel::Host

#pragma once
// Plays clips for its object: each play is queued in the world's AudioService for the front end.

#include "host/Component.h"
#include "host/media/AudioClip.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class AudioSource final : public ComponentOf<AudioSource> {
public:
    static void Describe(Description<AudioSource>& d);

    Ref<AudioClip> clip;
    float volume = 1;  // 0 to 1
    bool playOnAwake = false;

    // Plays `clip` once; nothing without a clip.
    void Play();
    // Plays the given clip once at volume × volumeScale, leaving `clip` as it is.
    void PlayOneShot(AudioClip& oneShot, float volumeScale = 1);

protected:
    void Awake() override;

private:
    void Queue(AudioClip& c, float v);
};

}  // namespace Vintrel::Host

#pragma once
// The sounds the game asked for, queued until the front end drains them and plays each once.
// The headless runner drains them too, to print or count them.

#include <string>
#include <utility>
#include <vector>

#include "core/Vector3.h"
#include "host/Ref.h"
#include "host/WorldService.h"
#include "host/media/AudioClip.h"

namespace Vintrel::Host {

struct AudioPlay {
    Ref<AudioClip> clip;
    std::string clipPath;  // kept for messages when the clip asset is gone
    float volume = 1;
    Vector3 position;  // of the source's object
    double time = 0;   // game time of the request
};

class AudioService final : public WorldService {
public:
    void Enqueue(AudioPlay play) { pending_.push_back(std::move(play)); }
    // Queues one play of a clip that belongs to no source (stack sounds, button clicks).
    void PlayAt(AudioClip& clip, float volume, Vector3 position, double time) {
        Enqueue({&clip, clip.assetPath(), volume, position, time});
    }
    const std::vector<AudioPlay>& pending() const { return pending_; }
    // Hands the queued plays over and empties the queue.
    std::vector<AudioPlay> Drain() { return std::exchange(pending_, {}); }

    // A muted game still queues and drains its plays (the headless runner lists them); the
    // front end just does not sound them.
    bool muted = false;
    // Played by every button that clicks; none when empty.
    Ref<AudioClip> clickClip;

private:
    std::vector<AudioPlay> pending_;
};

}  // namespace Vintrel::Host

#pragma once
// A simple particle emitter, enough for a puff or a trail: a burst when it starts and a steady
// rate while it emits, particles flying out from a small sphere and fading over their lifetime.
// Simulated in Update from scaled time; the front end draws `particles()`.

#include <vector>

#include "core/Color.h"
#include "core/Vector3.h"
#include "host/Component.h"

namespace Vintrel::Host {

template <class Owner>
class Description;

class ParticleSystem final : public ComponentOf<ParticleSystem> {
public:
    static void Describe(Description<ParticleSystem>& d);

    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        Color color = Color::White();
    };

    float duration = 1;  // seconds of emission per cycle
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 0.6f;
    float startSpeed = 2;
    float startSize = 0.2f;
    Color startColor = Color::White();
    int burstCount = 12;        // particles emitted at once when a cycle starts
    float rateOverTime = 0;     // particles per second while emitting
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    float shapeRadius = 0.1f;   // particles start inside this sphere around the object
    int maxParticles = 200;

    void Play();
    // Stops emitting; particles already out live their lifetime.
    void Stop();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return emitting_; }
    // Alive while emitting or while particles remain.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Emit(int count);
    void Simulate(float dt);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace Vintrel::Host

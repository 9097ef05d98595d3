/*
 * Runs a particle emitter from per-frame steps. `Play` opens a cycle with a burst; each `Update`
 * then ages and moves the living particles, drops the expired ones and emits what the rate owes.
 * `Stop` only clears `emitting_`, so the first half of `Simulate` goes on until the last particle
 * is gone.
 */
#include "host/media/ParticleSystem.h"

#include <algorithm>

#include "host/Description.h"
#include "host/World.h"

namespace Vintrel::Host {

void ParticleSystem::Describe(Description<ParticleSystem>& d) {
    d.Heading("Main");
    d.Field("duration", &ParticleSystem::duration);
    d.Field("looping", &ParticleSystem::looping);
    d.Field("playOnAwake", &ParticleSystem::playOnAwake);
    d.Field("startLifetime", &ParticleSystem::startLifetime);
    d.Field("startSpeed", &ParticleSystem::startSpeed);
    d.Field("startSize", &ParticleSystem::startSize);
    d.Field("startColor", &ParticleSystem::startColor);
    d.Field("gravityModifier", &ParticleSystem::gravityModifier);
    d.Field("maxParticles", &ParticleSystem::maxParticles);
    d.Heading("Emission");
    d.Field("burstCount", &ParticleSystem::burstCount);
    d.Field("rateOverTime", &ParticleSystem::rateOverTime);
    d.Field("shapeRadius", &ParticleSystem::shapeRadius);
    d.Method("Play", &ParticleSystem::Play);
    d.Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Awake() {
    if (playOnAwake)
        Play();
}

// Restarts the cycle even while playing. Particles already out remain and count towards
// `maxParticles`.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Emit(int count) {
    Random& random = world().random();
    const Vector3 origin = transform().position();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        const Vector3 dir = random.InsideUnitSphere().Normalized();
        Particle p;
        p.position = origin + dir * (shapeRadius * random.Value());
        // A zero direction would leave the particle without velocity, so it goes up instead.
        p.velocity = (dir == Vector3{} ? Vector3::Up() : dir) * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += Vector3::Down() * (9.81f * gravityModifier * dt);
        p.position += p.velocity * dt;
        // Alpha falls linearly: at age 0.3 of lifetime 0.6 it is half of `startColor.a`. The tiny
        // minimum avoids dividing by a zero lifetime.
        p.color.a = startColor.a * std::max(0.0f, 1 - p.age / std::max(p.lifetime, 1e-6f));
    }
    // Expired particles go before emission, which frees their places under `maxParticles`.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_)
        return;
    const float before = cycleTime_;
    cycleTime_ += dt;
    // Counts only time inside the cycle: with duration 1, a step from 0.95 to 1.05 gives 0.05
    // seconds.
    const float emitTime = std::min(cycleTime_, duration) - std::min(before, duration);
    emitDebt_ += rateOverTime * std::max(0.0f, emitTime);
    // At 10 particles per second and steps of 0.05, the debt reaches 1 on every second step; the
    // fraction left is carried over.
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (cycleTime_ >= duration) {
        if (looping) {
            // Keeps the overshoot rather than resetting to 0, so cycles do not drift.
            cycleTime_ -= duration;
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

}  // namespace Vintrel::Host

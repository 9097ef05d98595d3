#pragma once
// What a player sees of a cone that lost the ground: a stand-in made of the cone's visible
// meshes tumbles down and away and goes, while the cone itself leaves the stack and the scene
// as the stack's own rules say. The stand-in has no collider and no behaviour, so it changes
// nothing of the run.

#include "host/GameObject.h"

namespace Vintrel::Gameplay::Pilewind {

inline constexpr float kTumbleSeconds = 0.7f;

// Builds the stand-in of `cone` where it stands and starts its tumble; `side` (+1 or -1) is
// the way it rolls off. Returns the stand-in's root.
Host::GameObject& SpawnFallTumble(Host::World& world, const Host::GameObject& cone, float side);

}  // namespace Vintrel::Gameplay::Pilewind

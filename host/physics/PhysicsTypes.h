#pragma once
// Value types of the physics backend: collider ids, shapes, poses, body settings and the
// results of queries. Nothing here knows Bullet or the object model.

#include <compare>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace Vintrel::Host::Physics {

// Names one collider of one PhysicsScene. A removed collider's id never names another one:
// its slot is reused only with a new generation. The default id names nothing.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit constexpr operator bool() const { return generation != 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

// Shapes are given in the collider's local space; the pose's scale is applied on top.
struct BoxShape {
    Vector3 center{};
    Vector3 size{1, 1, 1};
};
struct SphereShape {
    Vector3 center{};
    float radius = 0.5f;
};
// `height` is the full length including both caps; a height below 2 × radius is a sphere.
// `direction` is the local axis it lies along: 0 = X, 1 = Y, 2 = Z.
struct CapsuleShape {
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};
// The solid half-space of local points p with Dot(normal, p) <= offset; infinite, so the
// pose's scale does not apply to it.
struct PlaneShape {
    Vector3 normal = Vector3::Up();
    float offset = 0.0f;
};
// Triangles i = (indices[3i], indices[3i+1], indices[3i+2]). A triangle faces the side its
// normal (b - a) x (c - a) points to; rays hit front faces only. A mesh has no inside.
struct MeshShape {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
};
using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, PlaneShape, MeshShape>;

// The world pose of the collider's object. Scale is the object's lossy (world) scale.
struct Pose {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
};

// A rigid body attached to a collider. Kinematic bodies follow the poses the host pushes;
// the others are integrated by Step.
struct BodyDesc {
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;  // velocity decays by exp(-drag × dt) each step
    Vector3 velocity{};
};

// Layers 0-31 sort colliders for ray casts. Layer 2 is left out of the default mask: a
// collider put there is not hit unless a cast asks for it.
inline constexpr std::uint32_t kLayerCount = 32;
inline constexpr std::uint32_t kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(std::uint32_t{1} << kIgnoreRaycastLayer);

// Which colliders a ray may hit: those on a layer in `layerMask`, triggers only if
// `hitTriggers`, and never `ignore` (the caster's own collider, say).
struct RayFilter {
    std::uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
    ColliderId ignore{};
};

// Kept by a caller that asks PhysicsScene::RayHits the same question again and again (a cone
// looking for ground under it every frame): the collider that answered yes last, and the cast
// it last answered yes to with the serial of its pose then (a cone standing on a still piece
// of track asks the very same). Only the scene reads or writes it.
struct RayHint {
    ColliderId collider{};
    bool cast = false;  // whether the numbers below are such a cast
    std::uint32_t poseSerial = 0;
    Vector3 origin{};
    Vector3 direction{};
    float maxDistance = 0;
};

struct ColliderDesc {
    Shape shape = BoxShape{};
    Pose pose{};
    bool isTrigger = false;
    bool enabled = true;
    std::uint64_t userValue = 0;   // the host's own key for the collider, handed back in results
    std::optional<BodyDesc> body;  // the same as AddBody right after, only cheaper
    std::uint32_t layer = 0;       // 0-31
};

struct RayHit {
    ColliderId collider;
    std::uint64_t userValue = 0;
    Vector3 point{};
    Vector3 normal{};  // unit, facing the ray's origin
    float distance = 0.0f;
};

// Two colliders that started to overlap, at least one of them a trigger. `a` is the one
// added to the scene first.
struct TriggerEnter {
    ColliderId a;
    ColliderId b;
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
};

}  // namespace Vintrel::Host::Physics

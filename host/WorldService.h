#pragma once
// A subsystem that a world owns and calls in its frame phases: physics, input, interface
// layout, the scene manager, the front end. Services are called in the order they were added.

namespace Vintrel::Host {

class World;
class GameObject;

class WorldService {
public:
    virtual ~WorldService() = default;
    // Input: read the input source, dispatch pointer presses.
    virtual void InputPhase(World&) {}
    // Physics: sync colliders, step bodies, dispatch trigger enters.
    virtual void PhysicsPhase(World&) {}
    // Before LateUpdate work is done: e.g. interface layout.
    virtual void LateUpdatePhase(World&) {}
    // End of frame, after pending destroys and the scene switch: e.g. start a requested load.
    virtual void AfterCleanupPhase(World&) {}
    // Drawing the frame.
    virtual void RenderPhase(World&) {}
    // The open scene was replaced.
    virtual void SceneChanged(World&) {}
};

}  // namespace Vintrel::Host

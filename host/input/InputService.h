#pragma once
// The world's touch input: polls the input source once per frame in the input phase, keeps
// this frame's touches, and dispatches pointer presses and releases of the first touch.
//
// A press is the first touch beginning: the interface raycaster is asked first (topmost
// element), then the scene raycaster (colliders under the camera's ray); every active, enabled
// component of the object found gets OnPointerDown. When that finger ends or is canceled, the
// same object's components get OnPointerUp, wherever the finger is by then.

#include <span>
#include <vector>

#include "host/Ref.h"
#include "host/WorldService.h"
#include "host/input/InputSource.h"
#include "host/input/PointerRaycaster.h"
#include "host/input/Touch.h"
#include "host/input/TouchTracker.h"

namespace Vintrel::Host {

class GameObject;

class InputService final : public WorldService {
public:
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    // The source is not owned and must outlive its use; nullptr means no fingers.
    explicit InputService(InputSource* source = nullptr) : source_(source) {}
    void SetSource(InputSource* source) { source_ = source; }

    // Screen size in pixels, set by the front end or the runner.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // This frame's touches, in the order their fingers came down.
    int touchCount() const { return static_cast<int>(tracker_.touches().size()); }
    // Throws std::out_of_range for an index outside [0, touchCount()).
    const Touch& GetTouch(int index) const;
    std::span<const Touch> touches() const { return tracker_.touches(); }
    // The touch of a finger in this frame, or nullptr.
    const Touch* FindTouch(int fingerId) const;

    // Raycasters are not owned; nullptr removes one.
    void SetInterfaceRaycaster(PointerRaycaster* r) { interfaceRaycaster_ = r; }
    void SetSceneRaycaster(PointerRaycaster* r) { sceneRaycaster_ = r; }
    // What a press at the point would go to: the interface first, then the scene.
    GameObject* ObjectUnderPointer(World& world, Vector2 screenPoint) const;
    // The object that got the current press, until its finger is released.
    GameObject* pressedObject() const { return pressed_.get(); }
    // The interface takes the current press's finger (a scroll view under it): until the finger
    // lifts, pointerClaimed() is true and the game's own drag handling (steering) leaves it be.
    void ClaimPointer();
    bool pointerClaimed() const { return pressActive_ && claimed_; }
    // The current press became a drag: its object gets the release marked canceled, no click.
    void CancelPress();

    void InputPhase(World& world) override;

private:
    void Deliver(GameObject& target, const Touch& touch, bool down);

    InputSource* source_;
    std::vector<RawFinger> polled_;  // this frame's fingers, kept for the next frame's poll
    TouchTracker tracker_;
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
    PointerRaycaster* interfaceRaycaster_ = nullptr;
    PointerRaycaster* sceneRaycaster_ = nullptr;
    Ref<GameObject> pressed_;
    int pressedFinger_ = -1;
    bool pressActive_ = false;
    bool claimed_ = false;
    bool canceled_ = false;
};

}  // namespace Vintrel::Host

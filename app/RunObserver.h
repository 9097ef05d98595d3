#pragma once
// Watches a running game for what the headless runner reports: price changes, popups, haptics,
// sounds, scene loads, run state changes, what the track's elements did, the loading bar's fill,
// the outside SDKs' calls, the game being hidden and shown and the time scale, what the gadgets
// did (a ragdoll switched, a body thrown, and where each body they set moving came to rest), each
// as one JSON line, and the end-of-run summary.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/World.h"

class PriceEffect;
namespace Vintrel::Gameplay::Store {
class StoreItemUI;
}
namespace Vintrel::Gameplay {
class RagdollController;
class SwipeThrower;
}  // namespace Vintrel::Gameplay
namespace Vintrel::Host {
class Rigidbody;
}
class GameplayManager;

namespace Vintrel::App {

// The run state derived from the run's flags.
std::string RunStateName(const GameplayManager* gameplay);

class RunObserver {
public:
    // `emit` receives each event line (without a newline); pass none to only track state. Made
    // before the first scene opens (a switch is pending), it reports that scene's start-up too.
    RunObserver(Host::World& world, int fps, std::function<void(const std::string&)> emit);
    ~RunObserver();
    RunObserver(const RunObserver&) = delete;
    RunObserver& operator=(const RunObserver&) = delete;

    // Call after every frame.
    void AfterFrame();

    std::string state() const { return state_; }
    // True once a run has ended while observed, even when its scene was replaced in the same
    // frame.
    bool runEnded() const { return ended_; }
    // One JSON object: scene, buildIndex, frames, seconds, state, price, stack, currency,
    // levelNumber, completedLevelIndex, and `error` when records could not be stored (the
    // values shown are then the ones kept in memory).
    std::string Summary();

private:
    struct Probe;
    void Emit(const std::string& body);
    void Attach();
    void WatchLoadingBar();
    void WatchFocusAndTime();
    void FindGadgets();
    void WatchGadgets();
    void WatchBody(Host::Rigidbody& body);

    Host::World& world_;
    int fps_;
    std::function<void(const std::string&)> emit_;
    Probe* probe_ = nullptr;
    SubscriptionId hapticSubscription_ = 0;
    SubscriptionId trackSubscription_ = 0;
    std::string state_ = "waiting";
    bool ended_ = false;
    // The run ended during the frame being observed: its end state stands for that frame,
    // whatever scene the frame ends in.
    bool endedThisFrame_ = false;
    SubscriptionId endSubscription_ = 0;
    std::uint64_t frames_ = 0;
    std::vector<Host::Ref<PriceEffect>> seenPopups_;
    std::vector<Host::Ref<Gameplay::Store::StoreItemUI>> seenStoreRows_;
    // This frame's lookups, kept so that a frame without events allocates nothing.
    std::vector<PriceEffect*> popups_;
    std::vector<Gameplay::Store::StoreItemUI*> storeRows_;
    Host::Ref<GameplayManager> gameplay_;
    std::vector<std::string> queued_;  // events raised while the frame ran
    std::vector<std::pair<Notification<std::string_view>*, SubscriptionId>> sdkSubscriptions_;
    // The scene's gadgets, with what was last reported of each, and the bodies they set moving.
    struct SeenRagdoll {
        Host::Ref<Gameplay::RagdollController> ragdoll;
        bool isRagdoll = false;
    };
    struct SeenThrower {
        Host::Ref<Gameplay::SwipeThrower> thrower;
        bool thrown = false;
    };
    struct MovingBody {
        Host::Ref<Host::Rigidbody> body;
        bool asleep = false;
    };
    std::vector<SeenRagdoll> ragdolls_;
    std::vector<SeenThrower> throwers_;
    std::vector<MovingBody> movingBodies_;
    float shownFill_ = -1;  // the loading bar's fill last reported; -1: none yet
    bool hidden_ = false;
    float timeScale_ = 1;
};

}  // namespace Vintrel::App

/*
 * Turns what happens in a running game into JSON lines stamped with the frame number and time.
 * Events arrive in two ways: subscriptions made in the constructor and in Attach queue them while
 * the frame runs, and AfterFrame compares the world with what was last seen and queues the
 * differences. AfterFrame then emits the whole queue in order, so nothing is reported before the
 * frame is over. Queued strings are the inside of a JSON object without braces; Emit adds the
 * frame, the time and the braces. Attach runs again for each scene change and starts the scene's
 * own records afresh.
 */
#include "app/RunObserver.h"

#include <cstdio>

#include "gadgets/RagdollController.h"
#include "gadgets/SwipeThrower.h"
#include "host/Preferences.h"
#include "host/input/ApplicationFocus.h"
#include "host/media/AudioService.h"
#include "host/media/HapticsService.h"
#include "host/sdk/AnalyticsService.h"
#include "host/sdk/AttributionService.h"
#include "host/sdk/SocialService.h"
#include "host/ui/Image.h"
#include "host/ui/TextLabel.h"
#include "nlohmann/json.hpp"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "scenes/LoadingBar.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffect.h"
#include "store/StoreItemUI.h"
#include "track/TrackEvents.h"

namespace Vintrel::App {

namespace {

// Three decimals for every measured number, so that 1.0 / 3 is written as 0.333 and lines from
// different runs can be compared as text.
std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string Point(Vector3 p) {
    return "[" + Fixed(p.x) + "," + Fixed(p.y) + "," + Fixed(p.z) + "]";
}

// Returns the text with its surrounding quotes and with JSON escapes, so callers add no quotes of
// their own.
std::string Quote(const std::string& s) {
    return nlohmann::json(s).dump();
}

// "event", the element and the cone, then what the kind of event carries.
std::string TrackEventBody(const Gameplay::TrackEvent& e) {
    using Kind = Gameplay::TrackEvent::Kind;
    // These three fields stand in front for each kind; the switch only appends, which is why every
    // addition begins with a comma.
    std::string body = "\"event\":" + Quote(Gameplay::TrackEventKindName(e.kind)) +
                       ",\"element\":" + Quote(e.element) + ",\"cone\":" + Quote(e.cone);
    switch (e.kind) {
        case Kind::Charge:
            body += ",\"part\":" + Quote(e.part) + ",\"amount\":" + std::to_string(e.amount);
            break;
        case Kind::Upgrade:
            body +=
                ",\"look\":" + std::to_string(e.look) + ",\"amount\":" + std::to_string(e.amount);
            break;
        case Kind::Sale:
            body += ",\"amount\":" + std::to_string(e.amount);
            break;
        case Kind::KnockOff:
        case Kind::Grab:
            body += ",\"released\":" + std::to_string(e.released) +
                    ",\"lost\":" + (e.lost ? "true" : "false");
            break;
    }
    return body;
}

}  // namespace

std::string RunStateName(const GameplayManager* gameplay) {
    // A scene without a GameplayManager, such as one that only loads, has no run and reads as
    // waiting.
    if (!gameplay)
        return "waiting";
    // The end is asked about before the start, so an ended run reads as completed or failed
    // whatever the started and finished flags say.
    if (gameplay->IsGameEnded())
        return gameplay->IsGameCompleted() ? "completed" : "failed";
    if (gameplay->IsGameStarted())
        return gameplay->IsLevelFinished() ? "finishing" : "running";
    return "waiting";
}

// Learns of scene loads from the world's service hook.
struct RunObserver::Probe : Host::WorldService {
    // The probe belongs to the world and is not removed with the observer, so the observer's
    // destructor sets this to null and later scene changes are ignored.
    RunObserver* owner = nullptr;
    void SceneChanged(Host::World&) override {
        if (owner)
            owner->Attach();
    }
};

RunObserver::RunObserver(Host::World& world, int fps, std::function<void(const std::string&)> emit)
    : world_(world), fps_(fps), emit_(std::move(emit)) {
    probe_ = &world_.AddService<Probe>();
    probe_->owner = this;
    // The haptics service and the track feed are added when the world lacks them, so that there is
    // something to subscribe to. The SDK services further down are watched only if they are
    // already there.
    auto* haptics = world_.FindService<Host::HapticsService>();
    if (!haptics)
        haptics = &world_.AddService<Host::HapticsService>(world_);
    // Handlers only queue. The frame number is added in AfterFrame, when the frame is counted.
    hapticSubscription_ = haptics->onHapticPlayed.Subscribe([this](const Host::HapticPlay& h) {
        queued_.push_back("\"event\":\"haptic\",\"intensity\":" + Fixed(h.intensity) +
                          ",\"sharpness\":" + Fixed(h.sharpness) +
                          ",\"duration\":" + Fixed(h.duration));
    });
    auto* track = world_.FindService<Gameplay::TrackEventFeed>();
    if (!track)
        track = &world_.AddService<Gameplay::TrackEventFeed>();
    trackSubscription_ = track->onEvent.Subscribe(
        [this](const Gameplay::TrackEvent& e) { queued_.push_back(TrackEventBody(e)); });
    auto watch = [this](Notification<std::string_view>& calls, const char* service) {
        // `service` is kept as a bare pointer, which holds because each caller passes a string
        // literal. The call is reported as the service's name, a dot and the call's name.
        const SubscriptionId id = calls.Subscribe([this, service](std::string_view call) {
            queued_.push_back("\"event\":\"sdk\",\"call\":" +
                              Quote(std::string(service) + "." + std::string(call)));
        });
        // The notification is stored with its id, since an id alone would not tell the destructor
        // where to unsubscribe.
        sdkSubscriptions_.emplace_back(&calls, id);
    };
    if (auto* social = world_.FindService<Host::SocialService>())
        watch(social->onCalled, "social");
    if (auto* analytics = world_.FindService<Host::AnalyticsService>())
        watch(analytics->onCalled, "analytics");
    if (auto* attribution = world_.FindService<Host::AttributionService>())
        watch(attribution->onCalled, "attribution");
    // Taken as the starting point, so that only a later change is reported.
    timeScale_ = world_.time().timeScale;
    // The scene that is about to open is reported when it does.
    if (!world_.isSceneSwitchPending())
        Attach();
}

// The world must outlive the observer: the services are looked up in it here, and
// sdkSubscriptions_ holds plain pointers to their notifications.
RunObserver::~RunObserver() {
    if (probe_)
        probe_->owner = nullptr;
    if (gameplay_)
        gameplay_->onGameEnded.Unsubscribe(endSubscription_);
    if (auto* haptics = world_.FindService<Host::HapticsService>()) {
        haptics->onHapticPlayed.Unsubscribe(hapticSubscription_);
    }
    if (auto* track = world_.FindService<Gameplay::TrackEventFeed>())
        track->onEvent.Unsubscribe(trackSubscription_);
    for (auto& [calls, id] : sdkSubscriptions_)
        calls->Unsubscribe(id);
}

// Moves the observer to the active scene: it leaves the previous run's manager, finds the new one,
// forgets popups, fill and gadgets, and queues the scene event. It runs from the constructor when
// no switch is pending, and from the probe at each scene change.
void RunObserver::Attach() {
    if (gameplay_)
        gameplay_->onGameEnded.Unsubscribe(endSubscription_);
    gameplay_ = world_.FindObjectOfType<GameplayManager>();
    seenPopups_.clear();
    shownFill_ = -1;
    // When a run ends and its scene is replaced in the same frame, state_ stays at, say,
    // "completed" for that frame. The next AfterFrame sees that the new scene is "waiting" and
    // reports the change.
    if (!endedThisFrame_)
        state_ = RunStateName(gameplay_.get());
    if (gameplay_) {
        // Said when it happens: the scene may be replaced before the frame is over.
        endSubscription_ = gameplay_->onGameEnded.Subscribe([this] {
            state_ = RunStateName(gameplay_.get());
            queued_.push_back("\"event\":\"state\",\"state\":" + Quote(state_));
            // ended_ stays true for the observer's life, while endedThisFrame_ is cleared at the
            // end of AfterFrame.
            ended_ = true;
            endedThisFrame_ = true;
        });
    }
    FindGadgets();
    const Host::Scene& scene = world_.activeScene();
    queued_.push_back("\"event\":\"scene\",\"name\":" + Quote(scene.name()) +
                      ",\"buildIndex\":" + std::to_string(scene.buildIndex()));
    if (auto* price = world_.FindObjectOfType<CollectiblesPriceManager>()) {
        price->onPriceUpdated.Subscribe([this](std::int32_t p) {
            queued_.push_back("\"event\":\"price\",\"price\":" + std::to_string(p));
        });
    }
    if (auto* bar = world_.FindObjectOfType<Utilities::LoadingBar>()) {
        bar->onLoadingDone.Subscribe([this] { queued_.push_back("\"event\":\"loadingDone\""); });
    }
}

// The bar's fill in steps of a tenth (and its first and full values), not every frame's.
void RunObserver::WatchLoadingBar() {
    auto* bar = world_.FindObjectOfType<Utilities::LoadingBar>();
    if (!bar || !bar->fillImage)
        return;
    const float fill = bar->fillImage->fillAmount;
    if (fill == shownFill_)
        return;
    // With 0 reported, a fill of 0.05 is held back and 0.12 is reported; the next step is then due
    // at 0.22. Going from 0.95 to 1 is reported although the step is short, and so is any drop, as
    // when the bar starts over. The -1 set by Attach lets the first value through.
    if (shownFill_ < 0 || fill >= shownFill_ + 0.1f || fill < shownFill_ ||
        (fill >= 1 && shownFill_ < 1)) {
        shownFill_ = fill;
        queued_.push_back("\"event\":\"fill\",\"fill\":" + Fixed(fill));
    }
}

void RunObserver::WatchFocusAndTime() {
    const auto* focus = world_.FindService<Host::ApplicationFocus>();
    // A world without the focus service counts as shown.
    if (const bool hidden = focus && focus->isHidden(); hidden != hidden_) {
        hidden_ = hidden;
        queued_.push_back(hidden ? "\"event\":\"hidden\"" : "\"event\":\"shown\"");
    }
    if (const float scale = world_.time().timeScale; scale != timeScale_) {
        timeScale_ = scale;
        queued_.push_back("\"event\":\"timeScale\",\"timeScale\":" + Fixed(scale));
    }
}

// Records how each gadget stands when the scene is attached, so that WatchGadgets reports changes
// and not starting states. The lists are built here only: a gadget created later in the scene is
// not watched.
void RunObserver::FindGadgets() {
    ragdolls_.clear();
    throwers_.clear();
    movingBodies_.clear();
    for (Gameplay::RagdollController* r : world_.FindObjectsOfType<Gameplay::RagdollController>())
        ragdolls_.push_back({Host::Ref<Gameplay::RagdollController>(r), r->IsRagdoll()});
    for (Gameplay::SwipeThrower* t : world_.FindObjectsOfType<Gameplay::SwipeThrower>()) {
        // A body that is already free of kinematic control counts as thrown, so it brings no throw
        // event.
        const bool free = t->rigidBody && !t->rigidBody->isKinematic;
        throwers_.push_back({Host::Ref<Gameplay::SwipeThrower>(t), free});
    }
}

void RunObserver::WatchBody(Host::Rigidbody& body) {
    // One entry for each body, so that a ragdoll switched on twice does not report each rest
    // twice.
    for (const MovingBody& m : movingBodies_) {
        if (m.body.get() == &body)
            return;
    }
    // The present sleep state is stored with the body: one that is asleep now must wake and settle
    // again before a rest is reported.
    movingBodies_.push_back({Host::Ref<Host::Rigidbody>(&body), body.IsSleeping()});
}

// A ragdoll switched or a body thrown since the last frame, and each body they set moving
// when it comes to rest (again): where it lies is what the physics made of the throw or fall.
void RunObserver::WatchGadgets() {
    for (SeenRagdoll& seen : ragdolls_) {
        Gameplay::RagdollController* r = seen.ragdoll.get();
        if (!r || r->IsRagdoll() == seen.isRagdoll)
            continue;
        seen.isRagdoll = r->IsRagdoll();
        queued_.push_back("\"event\":\"ragdoll\",\"object\":" + Quote(r->gameObject().path()) +
                          ",\"ragdoll\":" + (seen.isRagdoll ? "true" : "false"));
        // Switching a ragdoll off adds no bodies, but limbs added earlier stay watched.
        if (seen.isRagdoll) {
            for (const auto& limb : r->limbRigidbodies) {
                if (limb)
                    WatchBody(*limb);
            }
        }
    }
    for (SeenThrower& seen : throwers_) {
        Gameplay::SwipeThrower* t = seen.thrower.get();
        // The throw is recognised by the body no longer being kinematic. It is reported once for
        // each thrower until FindGadgets builds the list anew.
        if (!t || seen.thrown || !t->rigidBody || t->rigidBody->isKinematic)
            continue;
        seen.thrown = true;
        queued_.push_back("\"event\":\"throw\",\"object\":" + Quote(t->gameObject().path()) +
                          ",\"force\":" + Point(t->SwipeForce()));
        WatchBody(*t->rigidBody);
    }
    for (MovingBody& m : movingBodies_) {
        Host::Rigidbody* body = m.body.get();
        if (!body)
            continue;
        const bool asleep = body->IsSleeping();
        // Only the step from awake to asleep counts: awake, asleep, asleep gives one event, and
        // waking and settling again gives a second.
        if (asleep && !m.asleep) {
            queued_.push_back("\"event\":\"rest\",\"object\":" + Quote(body->gameObject().path()) +
                              ",\"position\":" + Point(body->transform().position()));
        }
        m.asleep = asleep;
    }
}

void RunObserver::Emit(const std::string& body) {
    if (emit_) {
        // The cast keeps the fraction: at 60 frames a second, frame 90 is at 1.500, where whole
        // number division would give 1.
        emit_("{\"frame\":" + std::to_string(frames_) +
              ",\"time\":" + Fixed(static_cast<double>(frames_) / fps_) + "," + body + "}");
    }
}

void RunObserver::AfterFrame() {
    // Counted before anything is emitted, so the first frame is 1. Events queued since
    // construction, such as the first scene's, carry that number too.
    ++frames_;
    // New popups.
    std::erase_if(seenPopups_, [](const auto& r) { return !r; });
    world_.FindObjectsOfType(popups_);
    for (PriceEffect* e : popups_) {
        // Popups are told apart by object, not by text, so two popups with the same text are two
        // events.
        const bool seen = std::any_of(seenPopups_.begin(), seenPopups_.end(),
                                      [&](const auto& r) { return r.get() == e; });
        if (seen)
            continue;
        seenPopups_.emplace_back(e);
        const std::string text = e->priceText ? e->priceText->text : std::string();
        queued_.push_back("\"event\":\"popup\",\"text\":" + Quote(text) +
                          ",\"position\":" + Point(e->transform().position()));
    }
    // Store rows as they come into sight: every drawing of the open store makes new rows.
    std::erase_if(seenStoreRows_, [](const auto& r) { return !r; });
    world_.FindObjectsOfType(storeRows_);
    for (Gameplay::Store::StoreItemUI* row : storeRows_) {
        const bool seen = std::any_of(seenStoreRows_.begin(), seenStoreRows_.end(),
                                      [&](const auto& r) { return r.get() == row; });
        // A row about to be destroyed is passed over, as it belongs to a drawing that is being
        // replaced.
        if (seen || row->gameObject().isDestroyPending())
            continue;
        seenStoreRows_.emplace_back(row);
        queued_.push_back(
            "\"event\":\"storeRow\",\"name\":" +
            Quote(row->nameText ? row->nameText->text : std::string()) +
            ",\"button\":" + Quote(row->buttonText ? row->buttonText->text : std::string()));
    }
    // Sounds: the headless runner plays nothing, but says what would play.
    if (auto* audio = world_.FindService<Host::AudioService>()) {
        for (const Host::AudioPlay& play : audio->Drain()) {
            queued_.push_back("\"event\":\"sound\",\"clip\":" + Quote(play.clipPath));
        }
    }
    WatchLoadingBar();
    WatchFocusAndTime();
    WatchGadgets();
    // The end of a run has queued its own state event already, so this comparison is skipped in
    // that frame and the end is not said twice.
    const std::string now = RunStateName(gameplay_.get());
    if (!endedThisFrame_ && now != state_) {
        state_ = now;
        queued_.push_back("\"event\":\"state\",\"state\":" + Quote(state_));
    }
    // `emit_` must not cause events that this observer would queue, because the loop is walking
    // over queued_.
    for (const std::string& e : queued_)
        Emit(e);
    // Clearing keeps the vector's storage for the next frame.
    queued_.clear();
    endedThisFrame_ = false;
}

// Describes the world as it is now, except for the state, which is the one last recorded. Price
// and stack are 0 in a scene without their managers, and records never stored show their defaults:
// currency 0, level number 1 and level index 0.
std::string RunObserver::Summary() {
    const Host::Scene& scene = world_.activeScene();
    auto& store = Host::PreferencesOf(world_);
    auto* price = world_.FindObjectOfType<CollectiblesPriceManager>();
    auto* stack = world_.FindObjectOfType<Gameplay::Pilewind::CollectiblesManager>();
    return "{\"scene\":" + Quote(scene.name()) +
           ",\"buildIndex\":" + std::to_string(scene.buildIndex()) +
           ",\"frames\":" + std::to_string(frames_) +
           ",\"seconds\":" + Fixed(static_cast<double>(frames_) / fps_) +
           ",\"state\":" + Quote(state_) +
           ",\"price\":" + std::to_string(price ? price->GetCurrentPrice() : 0) +
           ",\"stack\":" + std::to_string(stack ? stack->CountCollectibles() : 0) +
           ",\"currency\":" + std::to_string(store.GetInt("player_currency", 0)) +
           ",\"levelNumber\":" + std::to_string(store.GetInt("completed_level_number", 1)) +
           ",\"completedLevelIndex\":" + std::to_string(store.GetInt("completed_level_index", 0)) +
           (store.HasUnwrittenChanges() ? ",\"error\":" + Quote(store.failure()) : std::string()) +
           "}";
}

}  // namespace Vintrel::App

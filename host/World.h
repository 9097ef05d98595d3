#pragma once
// World: everything a running game has - the open scene and the objects kept across loads,
// the clock, the random generator, the routine and tween schedulers, the log, and the
// services (physics, input, scene manager, ...) added by the modules that provide them.
//
// Nothing here is global: a test builds a World, fills it and steps it with a fixed delta.
//
//     World world;
//     auto& go = world.CreateObject("Runner");
//     go.AddComponent<Mover>();
//     world.Step(1.0f / 60);

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Vector3.h"
#include "host/ComponentIndex.h"
#include "host/GameObject.h"
#include "host/RoutineScheduler.h"
#include "host/Scene.h"
#include "host/TweenScheduler.h"
#include "host/TypeName.h"
#include "host/WorldService.h"
#include "host/platform/Log.h"

namespace Vintrel::Host {

std::uint32_t NextServiceTypeId();
// The number of T among the types services are found by; the same in every world of the
// process.
template <class T>
std::uint32_t ServiceTypeId() {
    static const std::uint32_t id = NextServiceTypeId();
    return id;
}

// Frame timing. `deltaTime` and `time` are scaled by `timeScale`; a scale of 0 stops them.
struct Time {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double timeSinceLevelLoad = 0;
    double realtimeSinceStartup = 0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the front end goes
};

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    TweenScheduler& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }

    // --- Log -----------------------------------------------------------------------------
    using LogSink = std::function<void(LogLevel, std::string_view)>;
    void SetLogSink(LogSink sink) { logSink_ = std::move(sink); }
    void LogInfo(std::string_view message);
    void LogError(std::string_view message);

    // --- Scenes and objects -------------------------------------------------------------
    Scene& activeScene() { return *active_; }
    // Objects kept across scene loads.
    Scene& persistentScene() { return persistent_; }
    // Never-woken template trees that Instantiate copies (loaded from template files).
    Scene& templateScene() { return templates_; }

    // A new live root object in the open scene (or a child of `parent`, in its scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new object that stays asleep until Activate is called on its root: for loaders that
    // fill fields before the components wake.
    GameObject& CreateDormantObject(std::string name, Scene& scene, Transform* parent = nullptr);
    // Makes a dormant tree live: Awake and OnEnable for every active component, Start later.
    void Activate(GameObject& root);
    // Makes several dormant trees live together, then wakes them in order: a component waking
    // in the first finds the objects of the others (as in a freshly loaded scene).
    void Activate(std::span<GameObject* const> roots);

    // Copies an object tree (a template, or any object). References inside the tree point to
    // the copies. Without a parent the copy is a root of the open scene. With a parent the
    // copy keeps the original's local pose under it.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // The copy is placed at the given world pose.
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Destroys the object (and its children) at the end of the frame, or after `delay` seconds
    // of scaled time; until then it still counts as its parent's child.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    // Moves a root object (with its children) to the kept-across-loads set.
    void DontDestroyOnLoad(GameObject& object);

    // The first active object (in creation order, open scene first) with a T; includeInactive
    // also looks at inactive objects. Visits only the components that are a T.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        const std::span<Component* const> found =
            Found(LookupTypeId<T>(), &ComponentIndex::IsA<T>, includeInactive);
        return found.empty() ? nullptr : GameObject::As<T>(found.front());
    }
    // The scene's one active T; throws MissingReferenceError naming the type when there is
    // none (a level-authoring error, logged by the hook that asked).
    template <class T>
    T& RequireObjectOfType() {
        if (T* t = FindObjectOfType<T>())
            return *t;
        throw MissingReferenceError("the scene has no active " + ReadableTypeName(typeid(T)));
    }
    // Every T in the order of FindObjectOfType: objects in creation order, open scene first,
    // the components of an object in their order on it.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        FindObjectsOfType<T>(out, includeInactive);
        return out;
    }
    // The same into a buffer the caller keeps (cleared first), for lookups every frame.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
        out.clear();
        for (Component* c : Found(LookupTypeId<T>(), &ComponentIndex::IsA<T>, includeInactive))
            out.push_back(GameObject::As<T>(c));
    }
    // Changes whenever a component or object is added or removed, an object is switched on or
    // off, re-parented or kept across loads, a component is enabled or disabled, or a scene
    // opens: a cache of lookups is good while this stays the same.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Visits the live objects of the open scene, then those kept across loads, until fn
    // returns false.
    template <class Fn>
    void ForEachObject(Fn&& fn) {
        for (Scene* s : {active_.get(), &persistent_}) {
            const auto& objs = s->objects_;
            for (std::size_t i = 0; i < objs.size(); ++i) {
                if (!objs[i]->live_)
                    continue;
                if (!fn(*objs[i]))
                    return;
            }
        }
    }

    // --- Scene switching ---------------------------------------------------------------
    // Fills a dormant scene; throwing leaves the open scene as it was.
    using SceneBuilder = std::function<void(World&, Scene&)>;
    // At the end of this frame: build the new scene, destroy the open one (keeping the
    // objects kept across loads) and wake the new one.
    void RequestSceneSwitch(std::string name, int buildIndex, SceneBuilder builder);
    bool isSceneSwitchPending() const { return pendingSwitch_ != nullptr; }

    // --- Frame -------------------------------------------------------------------------
    // Advances one frame of `unscaledDelta` seconds in the order of docs/frame-order.md.
    void Step(float unscaledDelta);
    // Set by the front end: called in the render phase.
    void SetRenderCallback(std::function<void(World&)> render) { render_ = std::move(render); }

    // --- Services ----------------------------------------------------------------------
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        services_.push_back(std::move(s));
        IndexService(ServiceTypeId<T>(), ref);
        return ref;
    }
    // A service that callers find by its interface I (FindService<I>), made as the
    // implementation Impl: the outside SDKs, whose real or local form the game does not know.
    template <class I, class Impl, class... Args>
    requires std::is_base_of_v<I, Impl> && std::is_base_of_v<WorldService, I> Impl& AddServiceAs(
        Args&&... args) {
        Impl& impl = AddService<Impl>(std::forward<Args>(args)...);
        IndexService(ServiceTypeId<I>(), impl);
        return impl;
    }
    // By the type's number, not its name: components ask for services every frame (a cone
    // for its sound, a body for the physics), and hashing a type's name costs a hundred
    // instructions a time.
    template <class T>
    T* FindService() const {
        const std::uint32_t id = ServiceTypeId<std::remove_cv_t<T>>();
        return id < servicesById_.size() ? static_cast<T*>(servicesById_[id]) : nullptr;
    }
    template <class T>
    T& Service() const {
        T* s = FindService<T>();
        if (!s)
            throw MissingReferenceError("the world has no " + ReadableTypeName(typeid(T)));
        return *s;
    }

    // Installed by the component registry so that Instantiate can point copied references
    // at the copies.
    using ReferenceRemapper = std::function<void(Component& copy, const CloneMap& map)>;
    void SetReferenceRemapper(ReferenceRemapper r) { remapper_ = std::move(r); }

    // Installed by the component registry: how a hook error names the component's type
    // ("Vintrel.X.Y") and, when a reference was missing, which of its fields are empty
    // ("field 'target' is not set"; "" when none is).
    struct HookErrorNames {
        std::string type;
        std::string emptyFields;
    };
    using HookErrorDetails = std::function<HookErrorNames(const Component&, bool missingReference)>;
    void SetHookErrorDetails(HookErrorDetails d) { hookErrorDetails_ = std::move(d); }

    // Runs a hook, logging what it throws (the frame goes on).
    template <class Fn>
    void Guard(Component& c, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const MissingReferenceError& e) {
            ReportHookError(c, hook, e.what(), true);
        } catch (const std::exception& e) {
            ReportHookError(c, hook, e.what(), false);
        } catch (...) {
            ReportHookError(c, hook, "unknown error", false);
        }
    }

private:
    friend class GameObject;
    friend class Component;

    struct PendingDestroy {
        Ref<Object> target;  // a GameObject or a Component
        double dueTime;
        bool isObject;
    };
    struct PendingSwitch {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };

    friend class Transform;

    void TouchStructure() { ++structureVersion_; }
    // The walked scenes' objects were put in another order or in another scene (a scene
    // opened, an object kept across loads): the walk's lists are made afresh before the next
    // phase (and so the structure changed).
    void TouchMembership() {
        walkStale_ = true;
        ++membershipVersion_;
        TouchStructure();
    }
    // Whether the update walk lists the component: its class has its own Update or LateUpdate.
    static bool Walked(const Component& c);
    // A component was attached: the walk takes it into its lists before its next phase.
    void WalkAttached(Component& c);
    // A component is about to be freed with its object or alone: out of the walk's lists.
    void WalkDetach(Component& c);
    void WalkDetachDeadObjects();
    // The walk's lists made from every object of the walked scenes, in walk order.
    void RebuildWalk();
    // A list changed: the places kept in `runnable` are found again.
    void WalkChanged() {
        updateWalk_.runVersion = ~std::uint64_t{0};
        lateUpdateWalk_.runVersion = ~std::uint64_t{0};
    }
    std::uint64_t NextOrder() { return ++nextOrder_; }
    bool Findable(const Component& c, bool includeInactive) const {
        const GameObject* o = c.owner_;
        return !c.destroyed_ && o && o->live_ &&
               (o->scene_ == active_.get() || o->scene_ == &persistent_) &&
               (includeInactive || o->activeInHierarchy());
    }
    // Lookup order: open scene first, objects in creation order, components in their order.
    bool FoundBefore(const Component& a, const Component& b) const {
        const GameObject& oa = *a.owner_;
        const GameObject& ob = *b.owner_;
        const bool aKept = oa.scene_ == &persistent_;
        const bool bKept = ob.scene_ == &persistent_;
        if (aKept != bKept)
            return bKept;
        if (oa.sceneOrder_ != ob.sceneOrder_)
            return oa.sceneOrder_ < ob.sceneOrder_;
        return a.attachOrder_ < b.attachOrder_;
    }
    // The findable components that are a T (by its lookup number and matcher), in lookup order.
    // Kept per type until the type's index list changes or the scenes' membership does, so
    // that lookups every frame neither filter nor sort again, and a popup made or a cone
    // stacked does not send every type's lookup to filter and sort its list again. Whatever
    // makes a component findable or not (destroyed, its object live, active in the hierarchy,
    // in a walked scene) or moves it in lookup order (its object's scene and place) either
    // touches the component in the index or changes the membership.
    std::span<Component* const> Found(std::uint32_t id, ComponentIndex::Matcher isA,
                                      bool includeInactive);

    GameObject& NewObject(std::string name, Scene& scene, Transform* parent, bool live);
    void Wake(GameObject& object);  // Awake + OnEnable of an object that became active
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueStart(Component& c);
    void RunStartPhase();
    void RunUpdatePhase(bool late);
    struct PhaseWalk;
    template <bool kLate>
    void Walk(PhaseWalk& walk, std::uint64_t version);
    void ForEachService(void (WorldService::*phase)(World&));
    void RunPendingDestroys();
    void MarkDestroyed(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void RemoveDestroyedObjects();
    void SwitchScene();
    GameObject& CloneTree(const GameObject& original, Scene& scene, Transform* parent,
                          CloneMap& map);
    GameObject& CopyAndWake(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation);
    void ReportHookError(Component& c, const char* hook, const char* what, bool missingReference);

    // Declared before the scenes: the components they own leave it as they are freed.
    ComponentIndex index_;
    std::uint64_t structureVersion_ = 0;
    // Moves when the walked scenes' objects change scene or order (see TouchMembership).
    std::uint64_t membershipVersion_ = 0;
    struct FoundList {
        // The membershipVersion_ and the index list's changes it was found at.
        std::uint64_t membership = ~std::uint64_t{0};
        std::uint64_t changes = 0;
        std::vector<Component*> items;
    };
    std::vector<FoundList> found_[2];  // by lookup number; [1] includes inactive objects
    std::uint64_t nextOrder_ = 0;
    Time time_;
    Random random_;
    LogSink logSink_;
    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};
    Scene templates_{"Templates", -1};
    RoutineScheduler routines_{*this};
    TweenScheduler tweens_{*this};
    std::vector<Ref<Component>> startQueue_;
    // One update phase's walk: the components with their own hook for it, in object order and
    // then in their order on the object, as of walkVersion_; and of those, the ones that would
    // run (started, enabled, not destroyed, on a live active object), with their place in
    // `all`, as of runVersion (see RunVersion). While RunVersion() stays the same, nothing the
    // walk decides on has changed, so it calls `runnable` without reading any component or
    // object to learn whether to skip it.
    struct PhaseWalk {
        struct Entry {
            Component* component;
            const GameObject* object;  // its owner, for the prefetch ahead of its hook
            std::size_t at;            // place in `all`
        };
        std::vector<Component*> all;
        std::vector<Entry> runnable;
        std::uint64_t runVersion = ~std::uint64_t{0};
    };
    // Changes whenever anything the update walk decides on may have changed: every change of
    // an object's or component's activity, life or place touches the structure, and a start
    // is counted in startsRun_.
    std::uint64_t RunVersion() const { return structureVersion_ + startsRun_; }
    static bool Runs(const Component& c);
    PhaseWalk updateWalk_;
    PhaseWalk lateUpdateWalk_;
    // The lists are kept as components come and go: a component attached since the last phase
    // waits in walkJoining_ (a phase under way never sees its list change; the newcomer has
    // not started, so it would not run in it anyway) and goes in at its place in walk order
    // when the next phase begins; one freed leaves the lists before its memory goes.
    // walkStale_: the order itself changed, so the lists are made afresh.
    std::vector<Component*> walkJoining_;
    bool walkStale_ = true;
    std::uint64_t startsRun_ = 0;  // components started so far
    std::vector<PendingDestroy> pendingDestroys_;
    std::unique_ptr<PendingSwitch> pendingSwitch_;
    std::vector<std::unique_ptr<WorldService>> services_;
    // The services by the number of the type they are found by (null where none).
    std::vector<WorldService*> servicesById_;
    void IndexService(std::uint32_t id, WorldService& service) {
        if (id >= servicesById_.size())
            servicesById_.resize(id + 1, nullptr);
        servicesById_[id] = &service;
    }
    std::function<void(World&)> render_;
    ReferenceRemapper remapper_;
    HookErrorDetails hookErrorDetails_;
    bool removalPending_ = false;
};

}  // namespace Vintrel::Host

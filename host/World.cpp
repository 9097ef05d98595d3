#include "host/World.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace Vintrel::Host {

std::uint32_t NextServiceTypeId() {
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

World::World(std::uint64_t seed)
    : random_(seed), active_(std::make_unique<Scene>("Untitled", -1)) {}

World::~World() {
    // Wind down with every service still present: OnDisable and OnDestroy may talk to them.
    for (Scene* s : {active_.get(), &persistent_}) {
        for (GameObject* root : s->rootObjects()) {
            if (!root->dead_)
                DestroyNow(*root);
        }
    }
    RemoveDestroyedObjects();
    templates_.objects_.clear();
    pendingDestroys_.clear();
    startQueue_.clear();
}

void World::LogInfo(std::string_view message) {
    if (logSink_) {
        logSink_(LogLevel::Info, message);
    } else {
        std::cerr << "info: " << message << '\n';
    }
}

void World::LogError(std::string_view message) {
    if (logSink_) {
        logSink_(LogLevel::Error, message);
    } else {
        std::cerr << "error: " << message << '\n';
    }
}

void World::ReportHookError(Component& c, const char* hook, const char* what,
                            bool missingReference) {
    HookErrorNames names;
    if (hookErrorDetails_)
        names = hookErrorDetails_(c, missingReference);
    else
        names.type = ReadableTypeName(typeid(c));
    std::string message = std::string(hook) + " of component '" + names.type + "' on '" +
                          (c.owner_ ? c.owner_->path() : std::string("?")) + "' failed: " + what;
    if (!names.emptyFields.empty())
        message += " (" + names.emptyFields + ")";
    LogError(message);
}

// --- Objects ----------------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Scene& scene, Transform* parent, bool live) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.scene_ = &scene;
    o.live_ = live;
    o.sceneOrder_ = NextOrder();
    scene.objects_.push_back(std::move(owned));
    TouchStructure();  // the walk's lists change only when it gets a component
    if (parent)
        o.transform().SetParent(parent, false);
    return o;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    Scene& scene =
        parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *active_;
    return NewObject(std::move(name), scene, parent, true);
}

GameObject& World::CreateDormantObject(std::string name, Scene& scene, Transform* parent) {
    return NewObject(std::move(name), scene, parent, false);
}

void World::Activate(GameObject& root) {
    GameObject* roots[] = {&root};
    Activate(roots);
}

void World::Activate(std::span<GameObject* const> roots) {
    TouchStructure();
    for (GameObject* root : roots) {
        root->VisitTree(true, [this](const GameObject& o) {
            GameObject& live = const_cast<GameObject&>(o);
            if (!live.live_) {
                live.live_ = true;
                for (const auto& c : live.components_)
                    index_.Touch(*c);
            }
            return true;
        });
    }
    for (GameObject* root : roots) {
        if (root->activeInHierarchy())
            Wake(*root);
    }
}

void World::Wake(GameObject& o) {
    if (!o.live_ || o.dead_ || !o.activeInHierarchy())
        return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_)
            continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            Guard(c, "Awake", [&] { c.Awake(); });
        }
        if (c.enabled_ && !c.enableCalled_ && o.activeInHierarchy())
            EnableComponent(c);
    }
    // A hook may re-parent children: walk a copy.
    const std::vector<Transform*> children = o.transform().children();
    for (Transform* child : children)
        Wake(child->gameObject());
}

void World::EnableComponent(Component& c) {
    c.enableCalled_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.wantsStart_)
        QueueStart(c);
}

void World::DisableComponent(Component& c) {
    c.enableCalled_ = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    c.wantsStart_ = true;
    startQueue_.emplace_back(&c);
}

GameObject& World::CloneTree(const GameObject& original, Scene& scene, Transform* parent,
                             CloneMap& map) {
    GameObject& copy = NewObject(original.name(), scene, parent, false);
    copy.activeSelf_ = original.activeSelf_;
    copy.RefreshActiveInHierarchy();
    Transform& t = copy.transform();
    t.SetLocalPosition(original.transform().localPosition());
    t.SetLocalRotation(original.transform().localRotation());
    t.SetLocalScale(original.transform().localScale());
    map[&original] = &copy;
    for (const auto& c : original.components_) {
        if (c->destroyed_)
            continue;
        Component& cc = copy.AttachComponent(c->Clone());
        map[c.get()] = &cc;
    }
    for (Transform* child : original.transform().children()) {
        if (child->gameObject().dead_)
            continue;
        CloneTree(child->gameObject(), scene, &t, map);
    }
    return copy;
}

GameObject& World::CopyAndWake(const GameObject& original, Transform* parent,
                               const Vector3* position, const Quaternion* rotation) {
    Scene& scene =
        parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *active_;
    CloneMap map;
    GameObject& copy = CloneTree(original, scene, parent, map);
    if (position)
        copy.transform().SetPosition(*position);
    if (rotation)
        copy.transform().SetRotation(*rotation);
    if (remapper_) {
        for (auto& [from, to] : map) {
            if (auto* c = dynamic_cast<Component*>(to))
                remapper_(*c, map);
        }
    }
    Activate(copy);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return CopyAndWake(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return CopyAndWake(original, parent, &position, &rotation);
}

void World::Destroy(GameObject& object, float delay) {
    if (object.dead_)
        return;
    object.destroyPending_ = true;
    pendingDestroys_.push_back(
        {Ref<Object>(static_cast<Object*>(&object)), time_.time + std::max(0.0f, delay), true});
}

void World::Destroy(Component& component, float delay) {
    if (component.destroyed_)
        return;
    component.destroyPending_ = true;
    pendingDestroys_.push_back(
        {Ref<Object>(static_cast<Object*>(&component)), time_.time + std::max(0.0f, delay), false});
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene_ == &persistent_ || root.scene_ != active_.get())
        return;
    // Move the whole tree, keeping creation order within it.
    std::vector<GameObject*> tree;
    root.VisitTree(true, [&](const GameObject& o) {
        tree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    TouchMembership();
    auto& from = active_->objects_;
    for (auto it = from.begin(); it != from.end();) {
        if (std::find(tree.begin(), tree.end(), it->get()) != tree.end()) {
            (*it)->scene_ = &persistent_;
            (*it)->sceneOrder_ = NextOrder();
            persistent_.objects_.push_back(std::move(*it));
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

// --- Lookups ----------------------------------------------------------------------------

std::span<Component* const> World::Found(std::uint32_t id, ComponentIndex::Matcher isA,
                                         bool includeInactive) {
    std::vector<FoundList>& lists = found_[includeInactive ? 1 : 0];
    if (id >= lists.size())
        lists.resize(id + 1);
    FoundList& list = lists[id];
    if (list.membership != membershipVersion_ || list.changes != index_.ChangesOf(id)) {
        list.items.clear();
        for (Component* c : index_.Of(id, isA)) {
            if (Findable(*c, includeInactive))
                list.items.push_back(c);
        }
        std::sort(list.items.begin(), list.items.end(),
                  [this](const Component* a, const Component* b) { return FoundBefore(*a, *b); });
        // After Of: a type's first ask fills its index list.
        list.membership = membershipVersion_;
        list.changes = index_.ChangesOf(id);
    }
    return list.items;
}

// --- Destruction ------------------------------------------------------------------------

void World::MarkDestroyed(Component& c) {
    c.destroyed_ = true;
    index_.Touch(c);
    // A hook run while the rest of a tree is destroyed must not find it in a kept lookup.
    TouchStructure();
}

void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> tree;
    object.VisitTree(true, [&](const GameObject& o) {
        tree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    for (GameObject* o : tree)
        o->destroyPending_ = true;
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enableCalled_)
                DisableComponent(c);
        }
    }
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            routines_.StopAllOf(c);
            if (c.awoken_ && !c.destroyed_) {
                MarkDestroyed(c);
                Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
            MarkDestroyed(c);
            routines_.StopAllOf(c);  // OnDestroy may have started one
        }
        tweens_.CompleteAll(*o);
        o->dead_ = true;
    }
    if (Transform* p = object.transform().parent()) {
        p->DetachChild(&object.transform());
        object.transform().parent_ = nullptr;
        object.transform().parentLinearSeen_ = 0;
        object.transform().Invalidate();
    }
    removalPending_ = true;
    TouchStructure();
}

void World::DestroyComponentNow(Component& c) {
    GameObject& o = *c.owner_;
    if (c.enableCalled_)
        DisableComponent(c);
    routines_.StopAllOf(c);
    if (c.awoken_ && !c.destroyed_) {
        MarkDestroyed(c);
        Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    MarkDestroyed(c);
    routines_.StopAllOf(c);
    WalkDetach(c);
    std::erase_if(o.components_, [&](const auto& p) { return p.get() == &c; });
    TouchStructure();
}

void World::RunPendingDestroys() {
    // Destroy hooks may destroy more; those due now go in the same pass.
    for (int pass = 0; pass < 64 && !pendingDestroys_.empty(); ++pass) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pendingDestroys_) {
            (p.dueTime <= time_.time ? due : later).push_back(std::move(p));
        }
        pendingDestroys_ = std::move(later);
        if (due.empty())
            break;
        for (auto& p : due) {
            Object* target = p.target.get();
            if (!target)
                continue;
            if (p.isObject) {
                auto* o = static_cast<GameObject*>(target);
                if (!o->dead_)
                    DestroyNow(*o);
            } else {
                auto* c = static_cast<Component*>(target);
                if (c->owner_ && !c->owner_->dead_)
                    DestroyComponentNow(*c);
            }
        }
    }
    RemoveDestroyedObjects();
}

void World::RemoveDestroyedObjects() {
    if (!removalPending_)
        return;
    removalPending_ = false;
    WalkDetachDeadObjects();
    for (Scene* s : {active_.get(), &persistent_})
        std::erase_if(s->objects_, [](const auto& o) { return o->dead_; });
    TouchStructure();
}

// --- Scene switching --------------------------------------------------------------------

void World::RequestSceneSwitch(std::string name, int buildIndex, SceneBuilder builder) {
    pendingSwitch_ = std::make_unique<PendingSwitch>(
        PendingSwitch{std::move(name), buildIndex, std::move(builder)});
}

void World::SwitchScene() {
    std::unique_ptr<PendingSwitch> request = std::move(pendingSwitch_);
    auto next = std::make_unique<Scene>(request->name, request->buildIndex);
    try {
        request->builder(*this, *next);
    } catch (const std::exception& e) {
        LogError("Scene '" + request->name + "' was not loaded: " + e.what());
        return;  // the dormant objects of `next` are freed without waking
    }
    for (GameObject* root : active_->rootObjects()) {
        if (!root->dead_)
            DestroyNow(*root);
    }
    RemoveDestroyedObjects();
    active_ = std::move(next);
    TouchMembership();
    time_.timeSinceLevelLoad = 0;
    // The whole scene is live before the first Awake, so that a component waking in an early
    // root finds the objects of later roots (a save restoring every saveable entity, a display
    // looking up its manager).
    Activate(active_->rootObjects());
    ForEachService(&WorldService::SceneChanged);
}

// --- Frame ------------------------------------------------------------------------------

void World::RunStartPhase() {
    // Components woken by another's Start get their Start in the same phase.
    for (int pass = 0; pass < 64 && !startQueue_.empty(); ++pass) {
        std::vector<Ref<Component>> queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c)
                continue;
            c->wantsStart_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled())
                continue;
            c->started_ = true;
            ++startsRun_;
            Guard(*c, "Start", [&] { c->Start(); });
        }
    }
}

bool World::Walked(const Component& c) {
    return c.indexType_ && (c.indexType_->update || c.indexType_->lateUpdate);
}

namespace {
constexpr std::size_t kWalkPrefetch = 4;
}  // namespace

bool World::Runs(const Component& c) {
    if (!c.started_ || !c.enabled_ || c.destroyed_)
        return false;
    const GameObject& o = c.gameObject();
    return o.live_ && !o.dead_ && o.activeInHierarchy();
}

void World::WalkAttached(Component& c) {
    const Scene* scene = c.owner_->scene_;
    // Components of a scene being built join when it opens (the lists are made afresh then).
    if (!walkStale_ && Walked(c) && (scene == active_.get() || scene == &persistent_))
        walkJoining_.push_back(&c);
    TouchStructure();
}

void World::WalkDetach(Component& c) {
    if (walkStale_ || !Walked(c))
        return;
    for (std::vector<Component*>* list : {&updateWalk_.all, &lateUpdateWalk_.all, &walkJoining_}) {
        if (auto it = std::find(list->begin(), list->end(), &c); it != list->end())
            list->erase(it);
    }
    WalkChanged();
}

void World::WalkDetachDeadObjects() {
    if (walkStale_)
        return;
    // Also a component attached to an object after it was destroyed: whatever is on a dead
    // object goes.
    const auto dead = [](const Component* c) { return c->owner_->dead_; };
    for (std::vector<Component*>* list : {&updateWalk_.all, &lateUpdateWalk_.all, &walkJoining_})
        std::erase_if(*list, dead);
    WalkChanged();
}

void World::RebuildWalk() {
    walkStale_ = false;
    walkJoining_.clear();
    for (PhaseWalk* w : {&updateWalk_, &lateUpdateWalk_})
        w->all.clear();
    WalkChanged();
    for (Scene* s : {active_.get(), &persistent_}) {
        for (const auto& o : s->objects_) {
            for (const auto& c : o->components_) {
                if (c->indexType_->update)
                    updateWalk_.all.push_back(c.get());
                if (c->indexType_->lateUpdate)
                    lateUpdateWalk_.all.push_back(c.get());
            }
        }
    }
}

void World::RunUpdatePhase(bool late) {
    // The walk is over the components live when the phase began whose class has its own hook
    // for the phase: a hook may create objects or components (they have not started, so they
    // wait a frame) or move an object to the kept-across-loads scene (it is not visited twice,
    // and its neighbours are not skipped). Nothing is freed before the cleanup phase, so the
    // pointers stay good. The lists change only when objects or components came or went, so a
    // steady frame neither allocates nor visits components that have nothing to do.
    if (walkStale_) {
        RebuildWalk();
    } else if (!walkJoining_.empty()) {
        // In the order they came; each goes after everything before it in walk order (objects
        // in creation order, open scene first; components in their order on the object).
        for (Component* c : walkJoining_) {
            for (PhaseWalk* w : {&updateWalk_, &lateUpdateWalk_}) {
                if (!(w == &updateWalk_ ? c->indexType_->update : c->indexType_->lateUpdate))
                    continue;
                const auto at = std::upper_bound(
                    w->all.begin(), w->all.end(), c,
                    [this](const Component* a, const Component* b) { return FoundBefore(*a, *b); });
                w->all.insert(at, c);
            }
        }
        walkJoining_.clear();
        WalkChanged();
    }
    PhaseWalk& walk = late ? lateUpdateWalk_ : updateWalk_;
    const std::uint64_t version = RunVersion();
    if (walk.runVersion != version) {
        walk.runVersion = version;
        walk.runnable.clear();
        for (std::size_t i = 0; i < walk.all.size(); ++i) {
            if (Runs(*walk.all[i]))
                walk.runnable.push_back({walk.all[i], &walk.all[i]->gameObject(), i});
        }
    }
    if (late)
        Walk<true>(walk, version);
    else
        Walk<false>(walk, version);
}

template <bool kLate>
void World::Walk(PhaseWalk& walk, std::uint64_t version) {
    const auto run = [this](Component & c) __attribute__((always_inline)) {
        if constexpr (kLate)
            Guard(c, "LateUpdate", [&] { c.LateUpdate(); });
        else
            Guard(c, "Update", [&] { c.Update(); });
    };
    // A hook that switches something on or off, destroys, starts or re-parents changes the
    // version: from there on each component is checked as it comes up, in the same order.
    const std::size_t count = walk.runnable.size();
    std::size_t i = 0;
    for (; i < count; ++i) {
        if (RunVersion() != version)
            break;
        // The hooks of a large world miss the cache on their component and its object: ask for
        // them a few entries ahead (a hint only; nothing is read through these pointers here).
        if (i + kWalkPrefetch < count) {
            const PhaseWalk::Entry& ahead = walk.runnable[i + kWalkPrefetch];
            __builtin_prefetch(ahead.component);
            __builtin_prefetch(ahead.object);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.object) + 64);
        }
        run(*walk.runnable[i].component);
    }
    if (RunVersion() == version)
        return;
    // On from the place in `all` after the last one run.
    for (std::size_t at = i > 0 ? walk.runnable[i - 1].at + 1 : 0; at < walk.all.size(); ++at) {
        Component& c = *walk.all[at];
        if (Runs(c))
            run(c);
    }
}

void World::ForEachService(void (WorldService::*phase)(World&)) {
    // A hook may create a service on first use while the list is walked, which can move the
    // list's storage: walk by index over the services present when the walk began. A service
    // added during the walk takes part from the next phase on. Services are never removed.
    const std::size_t count = services_.size();
    for (std::size_t i = 0; i < count; ++i)
        (services_[i].get()->*phase)(*this);
}

void World::Step(float unscaledDelta) {
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;
    time_.realtimeSinceStartup += unscaledDelta;
    ++time_.frameCount;

    ForEachService(&WorldService::InputPhase);
    RunStartPhase();
    ForEachService(&WorldService::PhysicsPhase);
    RunUpdatePhase(false);
    routines_.RunFramePhase();
    tweens_.RunFramePhase(time_.deltaTime);
    RunUpdatePhase(true);
    ForEachService(&WorldService::LateUpdatePhase);
    RunPendingDestroys();
    if (pendingSwitch_)
        SwitchScene();
    ForEachService(&WorldService::AfterCleanupPhase);
    if (render_)
        render_(*this);
    ForEachService(&WorldService::RenderPhase);
    routines_.RunEndOfFramePhase();
}

}  // namespace Vintrel::Host

/*
 * Extends the stack tests' world with the track's components and builds cones complete with parts,
 * upgrade looks and meshes of known size. Construction registers the modules and subscribes to the
 * event feed, so reports gather in `events` in the order they come. A test then calls
 * `BuildTrackLevel`, makes cones or trigger boxes, and checks the parts through the pointers in
 * `PartCone` or the reports through `EventsOf`. Objects are made dormant, filled in and only then
 * woken.
 */
#pragma once
// The stack's level with cones that carry their parts and looks, meshes with known vertices,
// and a feed that keeps what the track's elements report.

#include <memory>
#include <string>
#include <vector>

#include "host/media/Mesh.h"
#include "host/media/MeshFilter.h"
#include "tests/stack/StackFixture.h"
#include "track/CollectibleController.h"
#include "track/CollectiblePart.h"
#include "track/TrackEvents.h"

namespace Vintrel::Modules {
void Register_track(Host::ComponentRegistry&);
}

namespace Vintrel::Testing {

// The base fixture is handed a single registration function, so this one covers both modules.
inline void RegisterStackAndTrack(Host::ComponentRegistry& registry) {
    Modules::Register_stack(registry);
    Modules::Register_track(registry);
}

class TrackFixture : public StackFixture {
protected:
    TrackFixture() : StackFixture(&RegisterStackAndTrack) {
        feed = &world.AddService<Gameplay::TrackEventFeed>();
        // The callback captures `this` and fills a member, so the feed must not report once the
        // fixture is gone.
        feed->onEvent.Subscribe([this](const Gameplay::TrackEvent& e) { events.push_back(e); });
        // Runs from y = 0 to y = 1 with its origin at the base, so its y scale is also its height.
        custardMesh =
            MeshOf({{0, 0, 0.5f}, {0.5f, 0.2f, 0}, {0, 1, 0}, {-0.5f, 1, 0}, {0, 0.3f, -0.5f}});
        // Centred on its origin, unlike the custard: its lowest vertex is 0.5 below and its
        // highest 0.5 above.
        roundMesh = MeshOf({{0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}});
        emptyMesh = std::make_unique<Host::Mesh>();
    }

    static std::unique_ptr<Host::Mesh> MeshOf(std::vector<Vector3> vertices) {
        auto m = std::make_unique<Host::Mesh>();
        m->vertices = std::move(vertices);
        return m;
    }

    // Pointers into the test world; nothing here is owned, and copying a `PartCone` copies no
    // objects. `looks` has one entry more than the bonuses it was made from.
    struct PartCone {
        Collectible* cone = nullptr;
        CollectibleController* controller = nullptr;
        CollectiblePart* iceCream = nullptr;
        CollectiblePart* custard = nullptr;
        CollectiblePart* toppings = nullptr;
        CollectiblePart* cherry = nullptr;
        CollectiblePart* spoon = nullptr;
        std::vector<GameObject*> looks;
    };

    // A cone with its five parts hidden under a holder and `looks` looks (the first shown),
    // asleep until woken; `bonuses[i]` is what look i + 1 adds. The cone stands 0.5 above the
    // floor, its custard shows `custardMesh` with its base 0.4 above the cone's middle.
    PartCone MakePartCone(const std::string& name, Vector3 position,
                          std::vector<std::int32_t> bonuses = {2, 3},
                          Host::Transform* parent = nullptr) {
        PartCone p;
        p.cone = &MakeCone(name, position, parent);
        GameObject& cone = p.cone->gameObject();
        p.controller = &cone.AddComponent<CollectibleController>();
        GameObject& holder =
            world.CreateDormantObject("Parts", world.activeScene(), &cone.transform());
        // Makes one dormant, switched-off part under the holder. A null mesh means no `MeshFilter`
        // at all, which is how the toppings part is built.
        auto part = [&](const char* partName, Host::Mesh* mesh, Vector3 local) {
            GameObject& o =
                world.CreateDormantObject(partName, world.activeScene(), &holder.transform());
            o.transform().SetLocalPosition(local);
            if (mesh)
                o.AddComponent<Host::MeshFilter>().sharedMesh = mesh;
            o.SetActive(false);
            return &o.AddComponent<CollectiblePart>();
        };
        p.iceCream = part("IceCream", roundMesh.get(), {0, 0.4f, 0});
        p.custard = part("Custard", custardMesh.get(), {0, 0.4f, 0});
        p.toppings = part("Toppings", nullptr, {});
        p.cherry = part("Cherry", roundMesh.get(), {});
        p.spoon = part("Spoon", roundMesh.get(), {0.2f, 0.6f, 0});
        // The custard mesh is 1 high and 1 wide, so this makes it 0.1 high and 0.8 wide before any
        // scale from its parents.
        p.custard->transform().SetLocalScale({0.8f, 0.1f, 0.8f});
        p.controller->partsHolder = &holder.transform();
        p.controller->iceCreamPart = p.iceCream;
        p.controller->custardPart = p.custard;
        p.controller->custardMaxHeight = 0.9f;
        p.controller->toppingsPart = p.toppings;
        // Copies the pointer as it is now: before `BuildTrackLevel` has run, the list would hold
        // one null entry.
        p.controller->toppingPrefabs = {topping};
        p.controller->cherryPart = p.cherry;
        p.controller->spoonPart = p.spoon;
        // Runs one past the bonuses, since look 0 is the plain cone and adds 0. With {2, 3} the
        // looks add 0, 2 and 3; with no bonuses only look 0 is made.
        for (std::size_t i = 0; i <= bonuses.size(); ++i) {
            GameObject& look = world.CreateDormantObject("Look" + std::to_string(i),
                                                         world.activeScene(), &cone.transform());
            look.SetActive(i == 0);
            p.looks.push_back(&look);
            p.controller->collectibleUpgrades.push_back(
                {i == 0 ? 0 : bonuses[i - 1], Host::Ref<GameObject>(&look)});
        }
        return p;
    }
    PartCone FreePartCone(const std::string& name, Vector3 position,
                          std::vector<std::int32_t> bonuses = {2, 3}) {
        PartCone p = MakePartCone(name, position, std::move(bonuses));
        // Woken last, when the controller already has its parts and looks.
        world.Activate(p.cone->gameObject());
        return p;
    }
    // n part cones joined to the stack behind the first cone, as contact would join them.
    std::vector<PartCone> StackPartCones(int n) {
        std::vector<PartCone> out;
        for (int i = 0; i < n; ++i) {
            // Names start at 2 because the first cone is already in the stack: n = 2 gives Cone2
            // at z = 50 and Cone3 at z = 51.
            PartCone p = FreePartCone("Cone" + std::to_string(i + 2), {0, 0.5f, 50.0f + i});
            // Linked before stacking, while the last collectible is still the cone ahead;
            // afterwards the call could return this cone itself.
            p.cone->SetConnectedCollectible(stack->GetLastCollectible());
            stack->StackCollectible(*p.cone);
            out.push_back(p);
        }
        return out;
    }

    void BuildTrackLevel() {
        BuildStackLevel();
        // Lives in the template scene as a pattern for copies. Its 45 degree turn lets a test tell
        // whether a copy kept the prefab's rotation.
        topping = &world.CreateDormantObject("Sprinkle", world.templateScene());
        topping->transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
    }

    // A trigger box of `size` around `position` (asleep; add the element, then wake it).
    GameObject& TriggerAt(const std::string& name, Vector3 position, Vector3 size = {2, 2, 1}) {
        GameObject& o = world.CreateDormantObject(name, world.activeScene());
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<Host::BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        auto& spawner = o.AddComponent<PriceEffectSpawner>();
        spawner.priceEffectPrefab = popup;
        return o;
    }

    std::vector<Gameplay::TrackEvent> EventsOf(Gameplay::TrackEvent::Kind kind) const {
        std::vector<Gameplay::TrackEvent> out;
        // Copies the matches in the order reported, counted from the start of the test, as nothing
        // here clears `events`.
        for (const auto& e : events) {
            if (e.kind == kind)
                out.push_back(e);
        }
        return out;
    }

    GameObject* topping = nullptr;
    // The fixture owns the meshes and the parts get bare pointers, so a mesh must stay in place as
    // long as a cone shows it.
    std::unique_ptr<Host::Mesh> custardMesh, roundMesh, emptyMesh;
    Gameplay::TrackEventFeed* feed = nullptr;
    std::vector<Gameplay::TrackEvent> events;
};

}  // namespace Vintrel::Testing

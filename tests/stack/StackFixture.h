#pragma once
// A level with a track floor, the stack object on the runner, the first cone under the
// steering child, a price popup template and free cones to place.

#include "host/ui/TextLabel.h"
#include "stack/Collectible.h"
#include "stack/CollectiblesManager.h"
#include "stack/PriceEffect.h"
#include "stack/PriceEffectSpawner.h"
#include "tests/run/RunFixture.h"

namespace Vintrel::Modules {
void Register_stack(Host::ComponentRegistry&);
}

namespace Vintrel::Testing {

class StackFixture : public RunFixture {
protected:
    // Modules built on the stack pass a registration that includes the stack's.
    explicit StackFixture(void (*registration)(Host::ComponentRegistry&) = &Modules::Register_stack)
        : RunFixture(registration) {}

    using Collectible = Gameplay::Pilewind::Collectible;
    using CollectiblesManager = Gameplay::Pilewind::CollectiblesManager;

    void BuildStackLevel(float floorLength = 200) {
        BuildLevel();
        floor = &world.CreateObject("Floor");
        auto& box = floor->AddComponent<Host::BoxCollider>();
        box.size = {10, 1, floorLength};
        box.center = {0, -0.5f, floorLength / 2 - 5};
        box.RefreshShape();

        popup = &world.CreateDormantObject("Popup", world.templateScene());
        popup->AddComponent<Host::TextLabel>();
        popup->AddComponent<PriceEffect>().priceText = popup->GetComponent<Host::TextLabel>();

        GameObject& stackObject =
            world.CreateDormantObject("Stack", world.activeScene(), &runner->transform());
        stack = &stackObject.AddComponent<CollectiblesManager>();
        first = &MakeCone("FirstCone", {0, 0.5f, 0}, &steering->transform());
        first->canCollide = true;
        first->GetComponent<Host::BoxCollider>()->isTrigger = false;
        stack->collectibles = {first};
        world.Activate(stackObject);
        world.Activate(first->gameObject());
    }

    // A cone asleep until woken; free cones are triggers, parented to nothing.
    Collectible& MakeCone(const std::string& name, Vector3 position,
                          Host::Transform* parent = nullptr) {
        GameObject& o = world.CreateDormantObject(name, world.activeScene(), parent);
        o.transform().SetLocalPosition(position);
        auto& box = o.AddComponent<Host::BoxCollider>();
        box.size = {0.8f, 1, 0.8f};
        box.isTrigger = true;
        auto& body = o.AddComponent<Host::Rigidbody>();
        body.isKinematic = true;
        auto& spawner = o.AddComponent<PriceEffectSpawner>();
        spawner.priceEffectPrefab = popup;
        auto& c = o.AddComponent<Collectible>();
        c.priceEffectSpawner = &spawner;
        c.rigidBody = &body;
        return c;
    }
    Collectible& FreeCone(const std::string& name, Vector3 position) {
        Collectible& c = MakeCone(name, position);
        world.Activate(c.gameObject());
        return c;
    }
    // Stacks n more cones directly through the registry, as contact would.
    std::vector<Collectible*> StackCones(int n) {
        std::vector<Collectible*> out;
        for (int i = 0; i < n; ++i) {
            Collectible& c = FreeCone("Cone" + std::to_string(i), {0, 0.5f, 50.0f + i});
            c.SetConnectedCollectible(stack->GetLastCollectible());
            stack->StackCollectible(c);
            out.push_back(&c);
        }
        return out;
    }
    // The texts of the live popups, in creation order.
    std::vector<std::string> Popups() {
        std::vector<std::string> out;
        for (PriceEffect* e : world.FindObjectsOfType<PriceEffect>()) {
            if (!e->gameObject().isDestroyPending())
                out.push_back(e->priceText->text);
        }
        return out;
    }

    GameObject* floor = nullptr;
    GameObject* popup = nullptr;
    CollectiblesManager* stack = nullptr;
    Collectible* first = nullptr;
};

}  // namespace Vintrel::Testing

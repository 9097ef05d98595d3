/*
 * Builds a playable store in memory and gives tests the handles to press its rows and read the
 * results. Catalogue owns the assets; Launch registers the component types, adds the services over
 * one directory, wires up dormant objects and then wakes them together. Launches share nothing but
 * that directory and the catalogue, so whatever a second launch knows of the first has come
 * through the files. Tests act through Press and look at Rows, Sounds, Prefs and `log`.
 */
#pragma once
// A store screen built in code on a device of its own (a data directory with the preference
// store and save.sav): a catalogue of items, the row template, the screen with its saveable
// entity, the saving wrapper, the currency keeper and a runner figure that wears the item in use.
// Each Launch is one start of the app on that device.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/Description.h"
#include "host/Preferences.h"
#include "host/Storage.h"
#include "host/World.h"
#include "host/media/AudioService.h"
#include "host/media/MeshRenderer.h"
#include "host/media/Register.h"
#include "host/ui/Register.h"
#include "run/PlayerPrefsManager.h"
#include "saving/SaveableEntity.h"
#include "saving/SavingSystem.h"
#include "saving/SavingWrapper.h"
#include "store/StoreData.h"
#include "store/StoreItemUI.h"
#include "store/StoreItemWearer.h"
#include "store/StoreUI.h"

namespace Vintrel::Modules {
// Declared by hand, so these signatures must match the modules' definitions or the tests will not
// link.
void Register_run(Host::ComponentRegistry&);
void Register_saving(Host::ComponentRegistry&);
void Register_store(Host::ComponentRegistry&);
}  // namespace Vintrel::Modules

namespace Vintrel::Testing {

using namespace Vintrel::Gameplay::Store;

// What a test states about an item; the name also becomes part of its asset paths.
struct Item {
    std::string name;
    int price;
};

// The catalogue and sounds, shared by every launch (assets outlive scenes).
struct Catalogue {
    // Held by pointer so that the addresses stay the same while the vectors grow: `data` refers to
    // the items, and each item to its material.
    std::vector<std::unique_ptr<StoreItem>> items;
    std::vector<std::unique_ptr<Host::Material>> materials;
    StoreData data;
    Host::AudioClip buy, use;

    explicit Catalogue(const std::vector<Item>& list) {
        buy.SetAssetPath("sounds/buy.wav");
        use.SetAssetPath("sounds/use.wav");
        for (const Item& i : list) {
            auto item = std::make_unique<StoreItem>();
            // The path is the only place where the item is given its name: "store/Cherry.json" is
            // what makes the row read "Cherry".
            item->SetAssetPath("store/" + i.name + ".json");
            item->price = i.price;
            auto material = std::make_unique<Host::Material>();
            material->SetAssetPath("materials/" + i.name + ".material");
            item->material = material.get();
            // Has to come before the moves below, which leave `item` and `material` null.
            data.storeItems.emplace_back(item.get());
            items.push_back(std::move(item));
            materials.push_back(std::move(material));
        }
    }
};

// The world holds the scene objects, and the public pointers only refer to them. The callbacks
// given to the world capture `this`, so a Launch must stay at the address where it was built.
class Launch {
public:
    // With wrapperFirst the saving wrapper's object comes before the store's in the scene, so
    // the restore runs before the store wakes; otherwise after.
    Launch(const std::filesystem::path& dir, Catalogue& catalogue, bool wrapperFirst = true)
        : world(1) {
        Host::RegisterMediaComponents(registry);
        Host::RegisterUiComponents(registry);
        Modules::Register_run(registry);
        Modules::Register_saving(registry);
        Modules::Register_store(registry);
        // Rows are made from one template. This lets a copied component's references, such as
        // `nameText`, be turned from the template's children to the copy's own.
        world.SetReferenceRemapper([this](Host::Component& c, const Host::CloneMap& map) {
            registry.RemapReferences(c, map);
        });
        // Keeps lines of every level, so a test that expects one entry in `log` also rules out any
        // other message.
        world.SetLogSink([this](Host::LogLevel, std::string_view m) { log.emplace_back(m); });
        world.AddService<Host::Storage>(dir);
        world.AddService<Host::ComponentTypes>(registry);
        // The tests open the same file name themselves, to set the currency before a launch and to
        // read it after one; both sides must agree on it.
        world.AddService<Host::Preferences>(
            std::make_unique<Host::PreferenceStore>(dir / "prefs.sqlite3"));
        audio = &world.AddService<Host::AudioService>();
        Host::AddUiServices(world);

        Host::GameObject& row = MakeRowTemplate();
        auto& scene = world.activeScene();
        auto makeWrapper = [&] {
            Host::GameObject& o = world.CreateDormantObject("Saving", scene);
            o.AddComponent<Gameplay::Saving::SavingSystem>();
            o.AddComponent<Gameplay::Saving::SavingWrapper>();
            return &o;
        };
        // Activation order. With wrapperFirst it is Saving, Managers, Store, Figure; without it
        // Managers, Store, Figure, Saving.
        std::vector<Host::GameObject*> roots;
        if (wrapperFirst)
            roots.push_back(makeWrapper());
        Host::GameObject& managers = world.CreateDormantObject("Managers", scene);
        prefs = &managers.AddComponent<Utilities::PlayerPrefs::PlayerPrefsManager>();
        auto& source = managers.AddComponent<Host::AudioSource>();
        roots.push_back(&managers);

        Host::GameObject& screen = world.CreateDormantObject("Store", scene);
        // The key of this screen's entry in save.sav. It must be the same in each launch for
        // purchases to be found again, and the tests use it to read and write the file.
        screen.AddComponent<Gameplay::Saving::SaveableEntity>().uniqueIdentifier = "store-screen";
        holder = &world.CreateDormantObject("Rows", scene, &screen.transform());
        store = &screen.AddComponent<StoreUI>();
        // The references are filled in while the screen is dormant, because they must be in place
        // when it wakes.
        store->storeData = &catalogue.data;
        store->storeItemUiPrefab = &row;
        store->storeItemsHolder = &holder->transform();
        store->audioSource = &source;
        store->buySFX = &catalogue.buy;
        store->useSFX = &catalogue.use;
        roots.push_back(&screen);

        Host::GameObject& figure = world.CreateDormantObject("Figure", scene);
        body = &figure.AddComponent<Host::MeshRenderer>();
        // A look that belongs to no item, so a test can tell the figure's own material from a worn
        // one.
        ownLook.SetAssetPath("materials/own.material");
        body->sharedMaterial = &ownLook;
        wearer = &figure.AddComponent<StoreItemWearer>();
        wearer->storeData = &catalogue.data;
        wearer->renderers = {body};
        roots.push_back(&figure);
        if (!wrapperFirst)
            roots.push_back(makeWrapper());
        // Nothing in the scene has woken before this point, so every object finds the others
        // already built and wired.
        world.Activate(roots);
    }

    // The rows in screen order (the drawing's, without those already on their way out).
    std::vector<StoreItemUI*> Rows() const {
        std::vector<StoreItemUI*> rows;
        // After a redraw the old rows may still hang under the holder until they are destroyed.
        // With three items that can mean six children, of which three are returned.
        for (Host::Transform* t : holder->transform().children()) {
            if (!t->gameObject().isDestroyPending())
                rows.push_back(t->gameObject().GetComponent<StoreItemUI>());
        }
        return rows;
    }
    // Finds a row by its displayed name and throws when there is none, so the test fails with a
    // clear message. Buying or using an item replaces the rows, so call this again after a Press
    // rather than keep the reference.
    StoreItemUI& Row(const std::string& name) const {
        for (StoreItemUI* r : Rows()) {
            if (r->nameText->text == name)
                return *r;
        }
        throw std::runtime_error("no row for " + name);
    }
    // The step after the click completes the frame, so the rows replaced by a redraw are gone when
    // this returns.
    void Press(const std::string& name) {
        Row(name).GetButton().Click();
        world.Step(1.0f / 60);
    }
    // The paths of the clips played since the last call. Reading empties the list, so a test can
    // call this once just to discard earlier sounds.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const Host::AudioPlay& p : audio->Drain())
            out.push_back(p.clipPath);
        return out;
    }
    // Reads the stored values directly, to compare them with what PlayerPrefsManager reports.
    Host::PreferenceStore& Prefs() { return Host::PreferencesOf(world); }

    // Declared before the world and so destroyed after it, because the world's reference remapper
    // uses it.
    Host::ComponentRegistry registry;
    Host::World world;
    std::vector<std::string> log;
    Host::AudioService* audio = nullptr;
    Utilities::PlayerPrefs::PlayerPrefsManager* prefs = nullptr;
    Host::GameObject* holder = nullptr;
    StoreUI* store = nullptr;
    Host::MeshRenderer* body = nullptr;
    // Belongs to this launch, so its address differs from that of any catalogue material.
    Host::Material ownLook;
    StoreItemWearer* wearer = nullptr;

private:
    // Builds the row that StoreUI copies for each item. It lives in the template scene and is not
    // among the activated roots, so it stays dormant itself.
    Host::GameObject& MakeRowTemplate() {
        auto& scene = world.templateScene();
        Host::GameObject& root = world.CreateDormantObject("Row", scene);
        auto& ui = root.AddComponent<StoreItemUI>();
        ui.nameText =
            &world.CreateDormantObject("Name", scene, &root.transform()).AddComponent<Host::Text>();
        ui.image = &world.CreateDormantObject("Picture", scene, &root.transform())
                        .AddComponent<Host::Image>();
        Host::GameObject& button = world.CreateDormantObject("Button", scene, &root.transform());
        ui.button = &button.AddComponent<Host::Button>();
        ui.buttonText = &world.CreateDormantObject("Label", scene, &button.transform())
                             .AddComponent<Host::Text>();
        // An object of its own beside the label, so the icon of a bought item can be switched off
        // while the button's text stays visible.
        ui.currencyIcon = &world.CreateDormantObject("Coin", scene, &button.transform())
                               .AddComponent<Host::Image>();
        return root;
    }
};

}  // namespace Vintrel::Testing

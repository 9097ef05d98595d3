/*
 * The constructor builds the whole object tree dormant, so a test can still change fields before
 * Launch() wakes it. Drawing then happens in frames or on direct calls to the manager or view.
 * Rows appear as children of the content object, where Ranks() and Rows() read them back, while
 * Store() shows what was saved.
 */
#pragma once
// A leaderboard screen built in code: the manager, view and pools on one object, a scroll view
// of 7 row slots of 100 units, and a row template, with the player's records in a temporary
// preference store. Launch() wakes it; Frame() steps at 60 frames per second.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Preferences.h"
#include "host/World.h"
#include "host/media/Sprite.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/VerticalLayoutGroup.h"
#include "leaderboard/LeaderboardData.h"
#include "leaderboard/LeaderboardManager.h"
#include "leaderboard/LeaderboardScore.h"
#include "leaderboard/LeaderboardUI.h"
#include "run/PlayerPrefsManager.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Modules {
void Register_run(Host::ComponentRegistry&);
void Register_leaderboard(Host::ComponentRegistry&);
}  // namespace Vintrel::Modules

namespace Vintrel::Testing {

using namespace Vintrel::Gameplay::Leaderboard;

class LeaderboardFixture : public ::testing::Test {
protected:
    // At this step 60 frames make one second, so Frame(30) passes half a second of delay.
    static constexpr float kDt = 1.0f / 60;
    static constexpr float kRowHeight = 100;

    LeaderboardFixture() {
        // The callback captures this and uses the registry, which is declared before the world and
        // therefore destroyed after it.
        world.SetReferenceRemapper([this](Host::Component& c, const Host::CloneMap& map) {
            registry.RemapReferences(c, map);
        });
        Host::RegisterUiComponents(registry);
        Modules::Register_run(registry);
        Modules::Register_leaderboard(registry);
        // The database file lies in dir, a member declared before the world, so the directory
        // object outlives the service that uses the file.
        world.AddService<Host::Preferences>(
            std::make_unique<Host::PreferenceStore>(dir.path() / "prefs.sqlite3"));
        Host::AddUiServices(world);
        for (const char* f : {"flags/a.png", "flags/b.png"}) {
            auto s = std::make_unique<Host::Sprite>();
            s->SetAssetPath(f);
            flags.push_back(std::move(s));
        }
        auto& scene = world.activeScene();
        managers = &world.CreateDormantObject("Managers", scene);
        prefs = &managers->AddComponent<Utilities::PlayerPrefs::PlayerPrefsManager>();

        canvas = &world.CreateDormantObject("Canvas", scene);
        canvas->AddComponent<Host::Canvas>();
        board = &world.CreateDormantObject("Leaderboard", scene, &canvas->transform());
        screen = &world.CreateDormantObject("Screen", scene, &board->transform());
        // The screen is inactive in its own right, so waking the canvas does not show it; a test
        // has to toggle it on.
        screen->SetActive(false);
        Host::GameObject& viewObject =
            world.CreateDormantObject("View", scene, &screen->transform());
        auto& viewRect = viewObject.AddComponent<Host::RectTransform>();
        viewRect.sizeDelta = {1000, 7 * kRowHeight};
        scroll = &viewObject.AddComponent<Host::ScrollRect>();
        Host::GameObject& contentObject =
            world.CreateDormantObject("Content", scene, &viewObject.transform());
        content = &contentObject.AddComponent<Host::RectTransform>();
        // Anchored to the top edge with its pivot at the top, the content grows downward and rests
        // at y = 0. Raising y scrolls down the list: at y = 400 four rows of 100 lie above the
        // view.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        auto& group = contentObject.AddComponent<Host::VerticalLayoutGroup>();
        group.childControlWidth = true;
        // The content starts with no height of its own; its height follows the rows that are drawn
        // into it.
        group.fitHeightToChildren = true;
        scroll->content = content;

        data = &board->AddComponent<LeaderboardData>();
        data->names = {"Ada", "Bea", "Cyd"};
        // The data refers to sprites that the fixture's flags vector owns.
        for (const auto& f : flags)
            data->flags.emplace_back(f.get());
        ui = &board->AddComponent<LeaderboardUI>();
        ui->uiHolder = screen;
        ui->leaderboardScorePrefab = &MakeRowTemplate();
        ui->scrollRect = scroll;
        // A colour that sets the player's name apart, so that a test can recognise it.
        ui->playerNameColor = {1, 0.5f, 0, 1};
        manager = &board->AddComponent<LeaderboardManager>();
        // The upper bounds are exclusive unless both are equal: these give a starting rank of 1000
        // to 1999 and a change of 5 to 9, while {6, 6} gives 6.
        manager->initialRankConstraints = {1000, 2000};
        manager->rankChangeConstraints = {5, 10};
    }

    // Builds the row in the template scene, not the active one, so it is neither under the roots
    // that Launch() wakes nor among the content's children.
    Host::GameObject& MakeRowTemplate() {
        auto& scene = world.templateScene();
        Host::GameObject& root = world.CreateDormantObject("Row", scene);
        auto& rt = root.AddComponent<Host::RectTransform>();
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {1000, kRowHeight};
        auto& row = root.AddComponent<LeaderboardScore>();
        auto text = [&](const char* name) {
            return &world.CreateDormantObject(name, scene, &root.transform())
                        .AddComponent<Host::Text>();
        };
        row.rankText = text("Rank");
        row.nameText = text("Name");
        row.scoreText = text("Score");
        // A marker that shows which rows had no score written: invented rows keep the dash, the
        // player's row replaces it.
        row.scoreText->text = "-";
        row.flagImage = &world.CreateDormantObject("Flag", scene, &root.transform())
                             .AddComponent<Host::Image>();
        return root;
    }

    // Wakes the two roots, managers first, without stepping. The first drawing comes with the
    // first Frame(), so preferences can still be read or set in between.
    void Launch() {
        Host::GameObject* roots[] = {managers, canvas};
        world.Activate(roots);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    Host::PreferenceStore& Store() { return Host::PreferencesOf(world); }
    // The ranks the list shows, top to bottom (the player's row included wherever it is).
    std::vector<int> Ranks() {
        std::vector<int> out;
        for (Host::Transform* t : content->transform().children()) {
            // Rows of a replaced drawing stay children until the frame ends, so they are skipped
            // here. Each remaining child must carry a LeaderboardScore, as the result is
            // dereferenced unchecked.
            if (!t->gameObject().isDestroyPending())
                out.push_back(t->gameObject().GetComponent<LeaderboardScore>()->GetRank());
        }
        return out;
    }
    // Unlike Ranks(), this includes rows about to be destroyed: after drawings of 7 and 8 rows in
    // one frame it returns 15, the new ones from index 7.
    std::vector<LeaderboardScore*> Rows() {
        std::vector<LeaderboardScore*> out;
        for (Host::Transform* t : content->transform().children())
            out.push_back(t->gameObject().GetComponent<LeaderboardScore>());
        return out;
    }

    TempDir dir{"leaderboard"};
    Host::ComponentRegistry registry;
    Host::World world{7};
    // Held by pointer, so the sprites keep their addresses when the vector grows.
    std::vector<std::unique_ptr<Host::Sprite>> flags;
    // The pointers from here on own nothing; they point to objects and components created in the
    // world.
    Host::GameObject* managers = nullptr;
    Host::GameObject* canvas = nullptr;
    Host::GameObject* board = nullptr;
    Host::GameObject* screen = nullptr;
    Host::ScrollRect* scroll = nullptr;
    Host::RectTransform* content = nullptr;
    Utilities::PlayerPrefs::PlayerPrefsManager* prefs = nullptr;
    LeaderboardData* data = nullptr;
    LeaderboardUI* ui = nullptr;
    LeaderboardManager* manager = nullptr;
};

}  // namespace Vintrel::Testing

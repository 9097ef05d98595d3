/*
 * Builds dormant objects, wires their components together and only then activates them, so code
 * that runs at wake finds its fields set. The constructor registers the finish components and
 * fills the two animator controllers, whose addresses the Add methods hand to the animators they
 * create. AddPoint, AddTrayer and AddFinishLine return the piece they made, while AddTower also
 * leaves its floors, money, hand and camera in the shared fields for tests to inspect. AddTower
 * writes to the level's player, so the level has to be built first.
 */
#pragma once
// A stack level with the finish pieces built in code: the finish line, multiplier points with
// their kids, and the trays and score tower with their floors, hand and money stack.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "finish/FinishCollider.h"
#include "finish/HandController.h"
#include "finish/KidsAnimationController.h"
#include "finish/MultiplierPoint.h"
#include "finish/ScoreTowerController.h"
#include "finish/ScoreTowerScore.h"
#include "finish/ScoreTowerTrayer.h"
#include "host/media/Animator.h"
#include "host/media/AnimatorController.h"
#include "host/media/Material.h"
#include "host/media/MeshRenderer.h"
#include "host/ui/TextLabel.h"
#include "tests/stack/StackFixture.h"

namespace Vintrel::Modules {
void Register_finish(Host::ComponentRegistry&);
}

namespace Vintrel::Testing {

class FinishFixture : public StackFixture {
protected:
    using MultiplierPoint = Gameplay::MultiplierPoint;

    FinishFixture() {
        Modules::Register_finish(*registry);
        // The kids' controller has no transitions, so a clip changes only when code plays a state
        // directly. The states loop, so none of them runs out while a test waits.
        kidsController.defaultState = "Idle";
        for (const char* state : {"Idle", "Wave", "Cheer", "Jump"})
            kidsController.states.push_back({.name = state, .duration = 1, .loop = true});
        handController.defaultState = "Rest";
        for (const char* state : {"Rest", "Money", "Like"})
            handController.states.push_back({.name = state, .duration = 1, .loop = true});
        // The "*" source lets one entry serve every state: "like" leads to "Like" from "Money" as
        // well as straight from "Rest".
        handController.transitions = {{"*", "money", "Money"}, {"*", "like", "Like"}};
    }

    // A trigger volume across the track, `depth` units deep, centred at world z.
    static Host::BoxCollider& AcrossTrack(GameObject& o, float depth = 1) {
        auto& box = o.AddComponent<Host::BoxCollider>();
        box.isTrigger = true;
        box.size = {10, 3, depth};
        // Half the height of 3, so the volume starts at the ground and reaches y 3. It covers x
        // from -5 to 5, and with the default depth a piece at z 10 is touched from z 9.5 on.
        box.center = {0, 1.5f, 0};
        return box;
    }

    FinishCollider& AddFinishLine(float z) {
        GameObject& o = world.CreateDormantObject("Finish Line", world.activeScene());
        o.transform().SetPosition({0, 0, z});
        AcrossTrack(o);
        auto& line = o.AddComponent<FinishCollider>();
        world.Activate(o);
        return line;
    }

    // A point at world z whose kids stand at `spot`; the label reads what the level set.
    MultiplierPoint& AddPoint(float z, float multiplier, Vector3 spot, std::string label = "") {
        GameObject& o = world.CreateDormantObject("Point", world.activeScene());
        o.transform().SetPosition({0, 0, z});
        AcrossTrack(o);
        GameObject& text = world.CreateDormantObject("Label", world.activeScene(), &o.transform());
        auto& textLabel = text.AddComponent<Host::TextLabel>();
        // An empty label means the text that belongs to the multiplier, so 3 gives "x3". A test
        // passes its own label to show that the point doesn't overwrite it.
        textLabel.text = label.empty() ? MultiplierPoint::LabelFor(multiplier) : label;
        GameObject& kids = world.CreateDormantObject("Kids", world.activeScene(), &o.transform());
        // This is a world position although the kids are children of the point: with the point at
        // z 12, a spot of (5, 0, 12) becomes (5, 0, 0) locally.
        kids.transform().SetPosition(spot);
        kids.AddComponent<Host::Animator>().controller = &kidsController;
        auto& clips = kids.AddComponent<KidsAnimationController>();
        // A single idle clip makes the state at wake predictable. With two happy clips a test has
        // to accept either of them.
        clips.idleAnimations = {"Idle"};
        clips.happyAnimations = {"Cheer", "Jump"};
        auto& point = o.AddComponent<MultiplierPoint>();
        point.multiplierText = &textLabel;
        point.position = &kids.transform();
        point.multiplierValue = multiplier;
        world.Activate(o);
        return point;
    }
    // Goes through the point's own position reference, since the object that marks the spot also
    // carries the animator. It needs a point made by AddPoint, because neither the reference nor
    // the animator is checked for null.
    static Host::Animator& KidsOf(MultiplierPoint& point) {
        return *point.position->gameObject().GetComponent<Host::Animator>();
    }

    // A tower standing at world z with floors of the given amounts, `floorHeight` apart, the
    // first one floor up; its trigger sits at its foot. Floors listed in `switchedOff` start
    // inactive.
    ScoreTowerController& AddTower(float z, const std::vector<std::int32_t>& amounts,
                                   float floorHeight = 1,
                                   const std::vector<std::size_t>& switchedOff = {}) {
        GameObject& o = world.CreateDormantObject("Tower", world.activeScene());
        o.transform().SetPosition({0, 0, z});
        AcrossTrack(o);
        tower = &o.AddComponent<ScoreTowerController>();
        tower->highScoreMaterial = &gold;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            GameObject& f = world.CreateDormantObject("Floor " + std::to_string(amounts[i]),
                                                      world.activeScene(), &o.transform());
            // The index is raised by one so that no floor lies at the foot: with a height of 1,
            // three floors stand at y 1, 2 and 3, and a single floor with a height of 12 stands at
            // y 12. Local z 1 sets them behind the trigger's centre.
            f.transform().SetLocalPosition({0, floorHeight * static_cast<float>(i + 1), 1});
            auto& renderer = f.AddComponent<Host::MeshRenderer>();
            renderer.sharedMaterial = &plain;
            GameObject& text =
                world.CreateDormantObject("Amount", world.activeScene(), &f.transform());
            GameObject& badge =
                world.CreateDormantObject("Badge", world.activeScene(), &f.transform());
            // The badge starts off, so one that is on later was switched on by the code under
            // test.
            badge.SetActive(false);
            auto& floor = f.AddComponent<ScoreTowerScore>();
            floor.text = &text.AddComponent<Host::TextLabel>();
            floor.text->text = "$" + std::to_string(amounts[i]);
            floor.highScoreText = &badge.AddComponent<Host::TextLabel>();
            floor.highScoreText->text = "BEST";
            floor.meshRenderer = &renderer;
            floor.score = amounts[i];
            // Switched-off floors are kept here too, so an index in this list matches the index in
            // `amounts`.
            floors.push_back(&floor);
            // The list holds positions, not amounts: {2} switches off the third floor. It happens
            // before the tower is activated, so the tower already wakes with that floor off.
            if (std::find(switchedOff.begin(), switchedOff.end(), i) != switchedOff.end())
                f.SetActive(false);
        }
        // The money is a root of its own with no parent, which lets tests see the moment it is
        // attached to the runner.
        money = &world.CreateDormantObject("Money", world.activeScene());
        money->transform().SetPosition({0, 0.2f, z - 0.5f});
        GameObject& handObject = world.CreateDormantObject("Hand", world.activeScene());
        handObject.AddComponent<Host::Animator>().controller = &handController;
        hand = &handObject.AddComponent<HandController>();
        hand->animator = handObject.GetComponent<Host::Animator>();
        tower->moneyStack = &money->transform();
        handCamera = &world.CreateDormantObject("Hand Camera", world.activeScene());
        handCamera->SetActive(false);
        player->handCamera = handCamera;
        // Only the roots are listed; labels, badges and floors come along as children. The hand
        // camera keeps the inactive flag it was given above, so it is still off when the run
        // begins.
        for (GameObject* root : {&o, money, &handObject, handCamera})
            world.Activate(*root);
        return *tower;
    }
    Host::Animator& HandAnimator() { return *hand->animator; }

    // A trayer at world z whose trays stand in a row further on, each with a laid cone.
    ScoreTowerTrayer& AddTrayer(float z, int trayCount, bool laidCones = true) {
        GameObject& o = world.CreateDormantObject("Trayer", world.activeScene());
        o.transform().SetPosition({0, 0, z});
        AcrossTrack(o);
        GameObject& holder = world.CreateDormantObject("Trays", world.activeScene());
        for (int i = 0; i < trayCount; ++i) {
            GameObject& tray = world.CreateDormantObject("Tray " + std::to_string(i),
                                                         world.activeScene(), &holder.transform());
            // Trays alternate sides and lie 2 units apart: for z 12 they are at (3, 0, 15), (-3,
            // 0, 17) and (3, 0, 19).
            tray.transform().SetPosition({i % 2 == 0 ? 3.0f : -3.0f, 0, z + 3 + 2.0f * i});
            if (laidCones) {
                Collectible& laid =
                    MakeCone("Laid " + std::to_string(i), {0, 0.5f, 0}, &tray.transform());
                // Stored in tray order, so entry 0 belongs to the first tray under the holder.
                laidCones_.push_back(&laid);
            }
        }
        auto& trayer = o.AddComponent<ScoreTowerTrayer>();
        trayer.traysHolder = &holder.transform();
        trayer.positionOffset = {0, 0.5f, 0};
        world.Activate(o);
        // The holder is a separate root, not a child of the trayer, so it needs its own
        // activation.
        world.Activate(holder);
        return trayer;
    }

    Host::AnimatorController kidsController;
    Host::AnimatorController handController;
    // No colour is set on either material here, so tests tell a marked floor from a plain one by
    // the material's address.
    Host::Material plain;
    Host::Material gold;
    ScoreTowerController* tower = nullptr;
    std::vector<ScoreTowerScore*> floors;
    GameObject* money = nullptr;
    HandController* hand = nullptr;
    GameObject* handCamera = nullptr;
    std::vector<Collectible*> laidCones_;
};

}  // namespace Vintrel::Testing

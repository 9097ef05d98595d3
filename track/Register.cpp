/*
 * Enters the track module's enums and components into the host's registry under string names. The
 * strings stand apart from the C++ identifiers, so renaming a class does not change the name that
 * data refers to. Each entry needs its type's full definition, hence one include per component
 * header.
 */
#include "host/Description.h"
#include "track/CherryCollectiblePartMachine.h"
#include "track/Coin.h"
#include "track/CollectibleController.h"
#include "track/CollectiblePart.h"
#include "track/CollectiblePartMachine.h"
#include "track/CollectibleUpgradeGate.h"
#include "track/DecisionGate.h"
#include "track/IceCreamCollectiblePartMachine.h"
#include "track/Obstacle.h"
#include "track/SellGate.h"
#include "track/SpoonsCollectiblePartMachine.h"
#include "track/TeenObstacle.h"

namespace Vintrel::Modules {

// A new track component needs its header above and a line here. The part names below are the ones
// CollectiblePartTypeName returns, and both lists must change together.
void Register_track(Host::ComponentRegistry& registry) {
    // Enums first: the fields that use them look them up when described.
    registry.AddEnum<CollectiblePartType>("CollectiblePartType",
                                          {{"IceCream", CollectiblePartType::IceCream},
                                           {"Custard", CollectiblePartType::Custard},
                                           {"Toppings", CollectiblePartType::Toppings},
                                           {"Cherry", CollectiblePartType::Cherry},
                                           {"Spoon", CollectiblePartType::Spoon}});
    using Gameplay::DecisionGates::MathOperation;
    // Types inside a namespace are entered with their namespace path, joined by dots; global ones
    // use the bare class name.
    registry.AddEnum<MathOperation>("Vintrel.Gameplay.DecisionGates.MathOperation",
                                    {{"Addition", MathOperation::Addition},
                                     {"Subtraction", MathOperation::Subtraction},
                                     {"Multiplication", MathOperation::Multiplication}});

    // Listed before the controller, whose fields refer to parts.
    registry.Add<CollectiblePart>("CollectiblePart");
    registry.Add<CollectibleController>("CollectibleController");
    // The base machine stands ahead of the machines derived from it.
    registry.Add<CollectiblePartMachine>("CollectiblePartMachine");
    registry.Add<IceCreamCollectiblePartMachine>("IceCreamCollectiblePartMachine");
    registry.Add<CherryCollectiblePartMachine>("CherryCollectiblePartMachine");
    registry.Add<SpoonsCollectiblePartMachine>("SpoonsCollectiblePartMachine");
    registry.Add<CollectibleUpgradeGate>("CollectibleUpgradeGate");
    registry.Add<Gameplay::DecisionGates::DecisionGate>(
        "Vintrel.Gameplay.DecisionGates.DecisionGate");
    registry.Add<SellGate>("SellGate");
    registry.Add<Obstacle>("Obstacle");
    registry.Add<TeenObstacle>("TeenObstacle");
    registry.Add<Coin>("Coin");
}

}  // namespace Vintrel::Modules

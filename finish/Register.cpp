/*
 * Pairs each finish-zone component type with the string it is registered under. MultiplierPoint
 * carries its namespace path in dotted form; the others are global classes and go by their bare
 * names, so a type moved between namespaces would no longer match its string here.
 */
#include "finish/FinishCollider.h"
#include "finish/HandController.h"
#include "finish/KidsAnimationController.h"
#include "finish/MultiplierPoint.h"
#include "finish/ScoreTowerController.h"
#include "finish/ScoreTowerGenerator.h"
#include "finish/ScoreTowerScore.h"
#include "finish/ScoreTowerTrayer.h"
#include "host/Description.h"

namespace Vintrel::Modules {

void Register_finish(Host::ComponentRegistry& registry) {
    registry.Add<FinishCollider>("FinishCollider");
    registry.Add<Gameplay::MultiplierPoint>("Vintrel.Gameplay.MultiplierPoint");
    registry.Add<KidsAnimationController>("KidsAnimationController");
    registry.Add<ScoreTowerController>("ScoreTowerController");
    registry.Add<ScoreTowerScore>("ScoreTowerScore");
    registry.Add<ScoreTowerTrayer>("ScoreTowerTrayer");
    registry.Add<ScoreTowerGenerator>("ScoreTowerGenerator");
    registry.Add<HandController>("HandController");
}

}  // namespace Vintrel::Modules

/*
 * Forwards each call to the animator as a named trigger, and lists both calls beside the animator
 * field in the description.
 */
#include "finish/HandController.h"

using namespace Vintrel;

void HandController::TriggerMoney() {
    animator->SetTrigger("money");
}

void HandController::TriggerLike() {
    animator->SetTrigger("like");
}

void HandController::Describe(Host::Description<HandController>& d) {
    d.Field("animator", &HandController::animator);
    d.Method("TriggerMoney", &HandController::TriggerMoney);
    d.Method("TriggerLike", &HandController::TriggerLike);
}

/*
 * Hands this component's dialogue to a PlayerConversant found in the world. Both preconditions are
 * checked first, and each failure is logged with the object's path.
 */
#include "dialogue/AIConverstant.h"

#include "dialogue/PlayerConversant.h"
#include "host/World.h"

namespace Vintrel::Gameplay::Dialogues {

void AIConverstant::StartConverstation() {
    const std::string who = "AIConverstant on '" + gameObject().path() + "': ";
    if (!dialogue) {
        world().LogError(who + "no dialogue is set, so there is nothing to start");
        return;
    }
    // Looked up on each call, so no pointer is kept between conversations.
    auto* conversant = world().FindObjectOfType<PlayerConversant>();
    if (!conversant) {
        world().LogError(who + "the scene has no active PlayerConversant to start dialogue " +
                         dialogue->DisplayName() + " on");
        return;
    }
    // Dereferencing is valid here because the empty case returned above.
    conversant->StartDialogue(*dialogue);
}

void AIConverstant::Describe(Host::Description<AIConverstant>& d) {
    d.Field("dialogue", &AIConverstant::dialogue);
    d.Method("StartConverstation", &AIConverstant::StartConverstation);
}

}  // namespace Vintrel::Gameplay::Dialogues

#pragma once
// The other party of a conversation: starts its dialogue on the scene's PlayerConversant.
// Nothing calls StartConverstation in code; a scene binds it to an event (a press on the
// character, a button).

#include "dialogue/Dialogue.h"
#include "host/Description.h"

namespace Vintrel::Gameplay::Dialogues {

class AIConverstant : public Host::ComponentOf<AIConverstant> {
public:
    Host::Ref<Dialogue> dialogue;

    // Without a dialogue, or without a PlayerConversant in the scene, it logs an error naming
    // this object and starts nothing.
    void StartConverstation();

    static void Describe(Host::Description<AIConverstant>& d);
};

}  // namespace Vintrel::Gameplay::Dialogues

/*
 * Registers the dialogue types with the host under fixed name strings: the graph through AddAsset,
 * as it is a data asset, and the three components through Add.
 */
#include "dialogue/AIConverstant.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueUI.h"
#include "dialogue/PlayerConversant.h"
#include "host/Description.h"

namespace Vintrel::Modules {

void Register_dialogue(Host::ComponentRegistry& registry) {
    using namespace Gameplay::Dialogues;
    registry.AddAsset<Dialogue>("Vintrel.Gameplay.Dialogues.Dialogue");
    registry.Add<PlayerConversant>("Vintrel.Gameplay.Dialogues.PlayerConversant");
    registry.Add<AIConverstant>("Vintrel.Gameplay.Dialogues.AIConverstant");
    registry.Add<DialogueUI>("Vintrel.Gameplay.Dialogues.DialogueUI");
}

}  // namespace Vintrel::Modules

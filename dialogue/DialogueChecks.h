#pragma once
// What `vintrel levels check` reports about a dialogue graph, before anyone plays it: no
// nodes, nodes without a name, two nodes sharing a name (links reach the later one), child
// names without a node, answers that hide other-party children, nodes that no conversation
// reaches, and loops of other-party lines that the view would walk in a single update.
// Each message names the node; the asset store puts the file in front.

#include <string>
#include <vector>

namespace Vintrel::Gameplay::Dialogues {

class Dialogue;

std::vector<std::string> CheckDialogue(const Dialogue& dialogue);

}  // namespace Vintrel::Gameplay::Dialogues

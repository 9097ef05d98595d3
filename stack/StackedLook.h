#pragma once
// Shows whether a cone is in the stack: objects that only stacked cones show (a bright ring at
// the base) and objects that only free cones show, switched when the cone joins or leaves.

#include <optional>
#include <vector>

#include "host/Description.h"
#include "host/GameObject.h"

namespace Vintrel::Gameplay::Pilewind {

class Collectible;

class StackedLook : public Host::ComponentOf<StackedLook> {
public:
    Host::Ref<Collectible> collectible;
    std::vector<Host::Ref<Host::GameObject>> stackedObjects;
    std::vector<Host::Ref<Host::GameObject>> freeObjects;

    static void Describe(Host::Description<StackedLook>& d);

protected:
    void Start() override;
    // After the frame's joins and losses, so the look is right in the frame that draws them.
    void LateUpdate() override;

private:
    void Show(bool stacked);

    std::optional<bool> shown;
};

}  // namespace Vintrel::Gameplay::Pilewind

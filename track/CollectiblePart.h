#pragma once
// One visual part of a cone (its ice cream, custard, toppings, cherry or spoon). A part is
// present once its object is active and the component enabled; other present parts listed as
// blockers keep it from being added.

#include <vector>

#include "host/Description.h"

class CollectiblePart : public Vintrel::Host::ComponentOf<CollectiblePart> {
public:
    std::vector<Vintrel::Host::Ref<CollectiblePart>> blockerParts;

    // True at the first present blocker; a blocker that no longer exists is not present.
    bool IsBlocked() const;
    bool IsPresent() const { return isActiveAndEnabled(); }

    static void Describe(Vintrel::Host::Description<CollectiblePart>& d);
};

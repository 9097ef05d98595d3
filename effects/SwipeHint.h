#pragma once
// Shows a swipe: moves an interface element (the start overlay's hand) from side to side and
// back, easing at each end as a finger turning round, for as long as it is shown.

#include "host/Description.h"
#include "host/input/Vector2.h"

namespace Vintrel::Effects {

class SwipeHint : public Host::ComponentOf<SwipeHint> {
public:
    float distance = 220;  // canvas units either side of where it was placed
    float period = 1.6f;   // seconds for a swipe there and back

    static void Describe(Host::Description<SwipeHint>& d);

protected:
    void Start() override;
    void Update() override;

private:
    Host::Vector2 home_{};
    float time_ = 0;
};

}  // namespace Vintrel::Effects

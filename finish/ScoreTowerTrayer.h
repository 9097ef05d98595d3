#pragma once
// The row of trays before the score tower: every cone reaching its trigger leaves the stack,
// hops onto the next tray (the last one once all are taken) and adds a fixed bonus.

#include <cstdint>

#include "core/Vector3.h"
#include "host/Description.h"

class ScoreTowerTrayer : public Vintrel::Host::ComponentOf<ScoreTowerTrayer> {
public:
    Vintrel::Host::TransformRef traysHolder;  // its direct children are the trays, in order
    Vintrel::Vector3 positionOffset{};        // from a tray to where a cone lands
    std::int32_t priceIncrease = 3;           // bonus per cone

    // The tray the next cone lands on.
    std::int32_t LastTrayIndex() const { return lastTrayIndex; }

    static void Describe(Vintrel::Host::Description<ScoreTowerTrayer>& d);

protected:
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

private:
    std::int32_t lastTrayIndex = 0;
};

#pragma once
// Grows (or shrinks) an object from the scale it was placed at to full size over one second of
// game time, starting when it wakes: popups and effects that should not just appear.

#include "core/Vector3.h"
#include "host/Description.h"

class PopScale : public Vintrel::Host::ComponentOf<PopScale> {
protected:
    void Awake() override;

private:
    Vintrel::Host::Routine Pop();
};

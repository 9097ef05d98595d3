#pragma once
// A spinning coin on the track: decoration only, its contact does nothing.

#include "host/Description.h"

class Coin : public Vintrel::Host::ComponentOf<Coin> {
public:
    Vintrel::Host::Ref<Vintrel::Host::GameObject> coinEffect;  // kept for level data; unused
    float rotationSpeed = 1;                                   // degrees a second

    static void Describe(Vintrel::Host::Description<Coin>& d);

protected:
    void Update() override;
};

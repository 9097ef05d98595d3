#include "track/Coin.h"

#include "host/World.h"

void Coin::Update() {
    // About its own up axis, whatever way the coin is tilted.
    Vintrel::Host::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() *
                       Vintrel::Quaternion::AngleAxis(rotationSpeed * world().time().deltaTime,
                                                      Vintrel::Vector3::Up()));
}

void Coin::Describe(Vintrel::Host::Description<Coin>& d) {
    d.Heading("Components");
    d.Field("coinEffect", &Coin::coinEffect);
    d.Heading("Settings");
    d.Field("rotationSpeed", &Coin::rotationSpeed);
}

#pragma once
// Spreads popups that appear together at one place: the first stays, the next ones step out
// left and right in turn and a little higher, so nine popups at one fall read as nine.

#include <cstdint>

#include "core/Vector3.h"
#include "host/Description.h"

namespace Vintrel::Effects {

class PopupFan : public Host::ComponentOf<PopupFan> {
public:
    float spacing = 0.6f;  // sideways, between neighbours
    float lift = 0.25f;    // upwards, per step out
    float radius = 0.75f;  // popups closer than this count as at one place

    static void Describe(Host::Description<PopupFan>& d);

protected:
    void Start() override;

private:
    Vector3 anchor_;
    std::uint64_t frame_ = 0;
    bool placed_ = false;
};

}  // namespace Vintrel::Effects

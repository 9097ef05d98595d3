#pragma once
// The start overlay: the first press on it starts the run, and it disappears.

#include <vector>

#include "host/Description.h"

class TapToStart : public Vintrel::Host::ComponentOf<TapToStart> {
public:
    std::vector<Vintrel::Host::Ref<Vintrel::Host::GameObject>> hideOnStart;

    static void Describe(Vintrel::Host::Description<TapToStart>& d);

protected:
    void OnPointerDown(const Vintrel::Host::PointerEvent& event) override;

private:
    void HideOnStart();
};

/*
 * Pairs each effect component type with the string it is registered under. The strings spell the
 * C++ namespace path with dots, so PopScale, which sits in the global namespace, goes by its bare
 * name.
 */
#include "effects/EffectAutoDestruct.h"
#include "effects/LookAtCamera.h"
#include "effects/PopScale.h"
#include "effects/PopupFan.h"
#include "effects/RunCycle.h"
#include "effects/SwipeHint.h"
#include "host/Description.h"

namespace Vintrel::Modules {

void Register_effects(Host::ComponentRegistry& registry) {
    registry.Add<Effects::EffectAutoDestruct>("Vintrel.Effects.EffectAutoDestruct");
    registry.Add<PopScale>("PopScale");
    registry.Add<Effects::PopupFan>("Vintrel.Effects.PopupFan");
    registry.Add<Effects::RunCycle>("Vintrel.Effects.RunCycle");
    registry.Add<Effects::SwipeHint>("Vintrel.Effects.SwipeHint");
    registry.Add<Utilities::LookAtCamera>("Vintrel.Utilities.LookAtCamera");
}

}  // namespace Vintrel::Modules

/*
 * Forwards save, load and delete to the SavingSystem on the same object, with the one fixed file
 * name. The system is looked up again on each call, so no reference to it is kept here.
 */
#include "saving/SavingWrapper.h"

#include "saving/SavingSystem.h"

namespace Vintrel::Gameplay::Saving {

// Throws instead of returning null, so the callers below can use the result unchecked.
SavingSystem& SavingWrapper::System() {
    auto* system = gameObject().GetComponent<SavingSystem>();
    if (!system) {
        throw Host::MissingReferenceError("SavingWrapper on '" + gameObject().path() +
                                          "' has no SavingSystem on its object");
    }
    return *system;
}

void SavingWrapper::Save() {
    System().Save(defaultSaveFile);
}
void SavingWrapper::Load() {
    System().Load(defaultSaveFile);
}
void SavingWrapper::Delete() {
    System().Delete(defaultSaveFile);
}

void SavingWrapper::Describe(Host::Description<SavingWrapper>& d) {
    d.Method("Save", &SavingWrapper::Save);
    d.Method("Load", &SavingWrapper::Load);
    d.Method("Delete", &SavingWrapper::Delete);
}

}  // namespace Vintrel::Gameplay::Saving

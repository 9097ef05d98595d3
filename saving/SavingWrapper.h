#pragma once
// The scene's front of the save file: fixes its name ("save", so save.sav) and restores every
// saveable entity when it wakes. Sits on the same object as a SavingSystem.

#include <string>

#include "host/Description.h"

namespace Vintrel::Gameplay::Saving {

class SavingSystem;

class SavingWrapper : public Host::ComponentOf<SavingWrapper> {
public:
    static constexpr const char* defaultSaveFile = "save";

    void Save();
    void Load();
    void Delete();

    static void Describe(Host::Description<SavingWrapper>& d);

protected:
    void Awake() override { Load(); }

private:
    SavingSystem& System();
};

}  // namespace Vintrel::Gameplay::Saving

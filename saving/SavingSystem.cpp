/*
 * Moves entity snapshots between the world and a save file. Save runs LoadFile, CaptureState and
 * SaveFile in that order on one dictionary, while Load passes what LoadFile read straight to
 * RestoreState. Both directions match entities by their unique identifier, so that string has to
 * stay the same between sessions.
 */
#include "saving/SavingSystem.h"

#include "host/Storage.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "host/platform/Files.h"
#include "saving/SaveableEntity.h"

namespace Vintrel::Gameplay::Saving {

std::filesystem::path SavingSystem::GetPathFromSaveFile(const std::string& saveFile) {
    return Host::JoinPath(Host::StorageOf(world()).dataDirectory(), saveFile + ".sav");
}

Host::Nrbf::Dictionary SavingSystem::LoadFile(const std::string& saveFile) {
    const std::filesystem::path path = GetPathFromSaveFile(saveFile);
    // A missing file counts as an empty dictionary, so a first Save starts from nothing and a Load
    // leaves each entity as it is.
    if (!Host::FileExists(path))
        return {};
    const std::string bytes = Host::ReadFile(path);
    return Host::Nrbf::ReadSave(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        path.string());
}

void SavingSystem::SaveFile(const std::string& saveFile, const Host::Nrbf::Dictionary& state) {
    const std::vector<std::uint8_t> bytes = Host::Nrbf::Write(Host::Nrbf::Value(state));
    Host::WriteFileAtomically(GetPathFromSaveFile(saveFile), bytes);
}

void SavingSystem::CaptureState(Host::Nrbf::Dictionary& state) {
    for (SaveableEntity* entity : world().FindObjectsOfType<SaveableEntity>()) {
        // Identifiers must differ between entities: with a shared one, the entity captured later
        // replaces the earlier entry.
        state.Set(entity->GetUniqueIdentifier(), entity->CaptureState());
    }
}

void SavingSystem::RestoreState(const Host::Nrbf::Dictionary& state) {
    for (SaveableEntity* entity : world().FindObjectsOfType<SaveableEntity>()) {
        if (const Host::Nrbf::Value* entry = state.Find(entity->GetUniqueIdentifier())) {
            entity->RestoreState(*entry);
        }
    }
}

void SavingSystem::Save(const std::string& saveFile) {
    Host::Nrbf::Dictionary state = LoadFile(saveFile);
    CaptureState(state);
    SaveFile(saveFile, state);
}

void SavingSystem::Load(const std::string& saveFile) {
    RestoreState(LoadFile(saveFile));
}

void SavingSystem::Delete(const std::string& saveFile) {
    Host::DeleteFile(GetPathFromSaveFile(saveFile));
}

}  // namespace Vintrel::Gameplay::Saving

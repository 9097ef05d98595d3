#pragma once
// Gathers the snapshots of every active saveable entity into one dictionary and keeps it in a
// save file (MS-NRBF) in the app's data directory; restores entities from it.

#include <filesystem>
#include <string>

#include "host/Description.h"
#include "host/nrbf/Value.h"

namespace Vintrel::Gameplay::Saving {

class SavingSystem : public Host::ComponentOf<SavingSystem> {
public:
    // Reads the file's dictionary, captures every active entity into it, writes it back.
    // Entries of entities that are not open stay as they were.
    void Save(const std::string& saveFile);
    // Restores every active entity that has an entry in the file.
    void Load(const std::string& saveFile);
    void Delete(const std::string& saveFile);

private:
    // Written to a temporary file beside the target, flushed and renamed over it, so a crash
    // in the middle of a save leaves the previous file whole.
    void SaveFile(const std::string& saveFile, const Host::Nrbf::Dictionary& state);
    Host::Nrbf::Dictionary LoadFile(const std::string& saveFile);
    void CaptureState(Host::Nrbf::Dictionary& state);
    void RestoreState(const Host::Nrbf::Dictionary& state);
    std::filesystem::path GetPathFromSaveFile(const std::string& saveFile);
};

}  // namespace Vintrel::Gameplay::Saving

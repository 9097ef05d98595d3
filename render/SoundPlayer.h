#pragma once
// Plays the sounds the game queued, each once, through the audio device; clip files are read
// from the content folder on first use. A clip that cannot be read is logged once and skipped.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/AudioDevice.h"

namespace Vintrel::Host {
struct AudioPlay;
}

namespace Vintrel::Render {

class SoundPlayer {
public:
    using Log = std::function<void(std::string_view)>;
    SoundPlayer(AudioDevice& device, std::filesystem::path contentRoot, Log log);

    void Play(std::span<const Host::AudioPlay> plays);
    int playedCount() const { return played_; }

private:
    AudioDevice& device_;
    std::filesystem::path contentRoot_;
    Log log_;
    std::unordered_map<std::string, SoundHandle> clips_;  // none: the file could not be read
    int played_ = 0;
};

}  // namespace Vintrel::Render

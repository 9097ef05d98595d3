/*
 * Turns queued plays into calls on the audio device, keeping one handle per clip path. The cache
 * stores failures too, as an empty handle, so a file that cannot be read costs one attempt and one
 * log line, not one for every play.
 */
#include "render/SoundPlayer.h"

#include <algorithm>

#include "host/media/AudioService.h"

namespace Vintrel::Render {

SoundPlayer::SoundPlayer(AudioDevice& device, std::filesystem::path contentRoot, Log log)
    : device_(device), contentRoot_(std::move(contentRoot)), log_(std::move(log)) {}

void SoundPlayer::Play(std::span<const Host::AudioPlay> plays) {
    for (const Host::AudioPlay& play : plays) {
        const Host::AudioClip* clip = play.clip.get();
        const std::string& path = clip ? clip->assetPath() : play.clipPath;
        if (path.empty())
            continue;
        auto it = clips_.find(path);
        if (it == clips_.end()) {
            SoundHandle handle;
            try {
                handle = device_.LoadFile((contentRoot_ / path).string());
            } catch (const std::exception& e) {
                log_(std::string("sound not played: ") + e.what());
            }
            it = clips_.emplace(path, handle).first;
        }
        if (!it->second)
            continue;
        // Volumes outside 0 to 1 are clamped, so 1.5 plays at 1.
        device_.Play(it->second, std::clamp(play.volume, 0.0f, 1.0f));
        ++played_;
    }
}

}  // namespace Vintrel::Render

#pragma once
// Plays sound clips once each, several at a time, through OpenAL. Without a sound device (a
// server, CI) it stays silent and says so once through the log.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/Wav.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace Vintrel::Render {

struct SoundHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class AudioDevice {
public:
    using Log = std::function<void(std::string_view)>;

    // An empty device name opens the system's default device.
    explicit AudioDevice(Log log, const std::string& deviceName = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const { return context_ == nullptr; }
    // Handles work the same when silent, so callers need no second path.
    SoundHandle Load(const SoundClip& clip);
    // Throws std::runtime_error naming the file when it is missing or malformed.
    SoundHandle LoadFile(const std::string& path);
    // Starts the clip and forgets it. When every voice is busy the oldest one is cut off.
    // Throws std::invalid_argument for a handle this device did not make.
    void Play(SoundHandle clip, float volume = 1);
    // Voices that are playing now (0 when silent).
    int PlayingCount() const;

private:
    static constexpr std::size_t kVoices = 16;

    Log log_;
    ALCdevice_struct* device_ = nullptr;    // owned; closed in the destructor
    ALCcontext_struct* context_ = nullptr;  // owned
    std::vector<unsigned> buffers_;         // OpenAL buffer names, handle id - 1
    std::uint32_t clipCount_ = 0;
    std::array<unsigned, kVoices> voices_{};
    std::array<std::uint64_t, kVoices> startedAt_{};
    std::uint64_t plays_ = 0;
};

}  // namespace Vintrel::Render

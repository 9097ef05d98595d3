/*
 * Plays clips through a fixed set of OpenAL sources, the voices, which are created once with the
 * context and reused. Load turns samples into a buffer and hands out a numbered handle; Play finds
 * a voice, attaches that buffer and starts it. A null context_ marks the silent state, in which
 * loading still numbers clips and playing does nothing.
 */
#include "render/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <stdexcept>

namespace Vintrel::Render {

AudioDevice::AudioDevice(Log log, const std::string& deviceName) : log_(std::move(log)) {
    device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device_)
        context_ = alcCreateContext(device_, nullptr);
    if (context_ && alcMakeContextCurrent(context_)) {
        alGenSources(static_cast<ALsizei>(kVoices), voices_.data());
        if (alGetError() == AL_NO_ERROR)
            return;
    }
    // Also reached when the context exists but its voices could not be made, so the context is
    // released here too, before the device it belongs to.
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_)
        alcCloseDevice(device_);
    device_ = nullptr;
    if (log_) {
        log_("no sound device" + (deviceName.empty() ? std::string() : " '" + deviceName + "'") +
             " could be opened; sound is off");
    }
}

AudioDevice::~AudioDevice() {
    if (!context_)
        return;
    // OpenAL refuses to delete a buffer that is still attached to a source, so the voices go
    // first.
    alSourceStopv(static_cast<ALsizei>(kVoices), voices_.data());
    alDeleteSources(static_cast<ALsizei>(kVoices), voices_.data());
    if (!buffers_.empty())
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

SoundHandle AudioDevice::Load(const SoundClip& clip) {
    if (context_) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)),
                     clip.sampleRate);
        buffers_.push_back(buffer);
    }
    // Counted even when silent, so a handle passes the check in Play either way. The first clip
    // gets id 1 and sits at buffers_[0].
    return {++clipCount_};
}

SoundHandle AudioDevice::LoadFile(const std::string& path) {
    return Load(ReadWavFile(path));
}

void AudioDevice::Play(SoundHandle clip, float volume) {
    if (clip.id == 0 || clip.id > clipCount_) {
        throw std::invalid_argument("sound " + std::to_string(clip.id) +
                                    " was not loaded by this audio device");
    }
    if (!context_)
        return;
    // A free voice, or else the one that started longest ago.
    std::size_t pick = 0;
    for (std::size_t i = 0; i < kVoices; ++i) {
        ALint state = 0;
        alGetSourcei(voices_[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            pick = i;
            break;
        }
        if (startedAt_[i] < startedAt_[pick])
            pick = i;
    }
    const ALuint v = voices_[pick];
    // A playing source does not accept a new buffer, so it is stopped before the switch.
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, static_cast<ALint>(buffers_[clip.id - 1]));
    alSourcef(v, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcePlay(v);
    startedAt_[pick] = ++plays_;
}

int AudioDevice::PlayingCount() const {
    if (!context_)
        return 0;
    int n = 0;
    for (ALuint v : voices_) {
        ALint state = 0;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING;
    }
    return n;
}

}  // namespace Vintrel::Render

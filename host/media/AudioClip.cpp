/*
 * Builds an audio clip asset from the bytes of a WAV file, keeping its format and its length in
 * seconds but not the samples themselves.
 */
#include "host/media/AudioClip.h"

#include "host/media/Wav.h"

namespace Vintrel::Host {

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string_view bytes) {
    const WavData wav = ReadWav(bytes, path);
    auto clip = std::make_unique<AudioClip>();
    clip->SetAssetPath(path);
    clip->channels = wav.channels;
    clip->sampleRate = wav.sampleRate;
    clip->bitsPerSample = wav.bitsPerSample;
    clip->length = static_cast<float>(wav.Seconds());
    return clip;
}

}  // namespace Vintrel::Host

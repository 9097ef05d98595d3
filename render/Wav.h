#pragma once
// Sound clips as the audio device plays them (16-bit mono PCM), made from WAV files read by
// the host's reader, and written back as WAV files.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vintrel::Render {

struct SoundClip {
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// The samples of a PCM WAV file of any channel count and 8, 16, 24 or 32 bits, mixed down to
// mono and brought to 16 bits. Throws std::runtime_error as Host::ReadWav does.
SoundClip DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name);
SoundClip ReadWavFile(const std::string& path);

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip);
// Throws std::runtime_error naming the file when it cannot be written.
void WriteWavFile(const SoundClip& clip, const std::string& path);

}  // namespace Vintrel::Render

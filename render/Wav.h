#pragma once
// Sound clips as 16-bit mono PCM, and their WAV file form.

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

// Parses a RIFF WAVE file of 16-bit mono PCM. Throws std::runtime_error whose message starts with
// `name` and says what is wrong (not RIFF, not PCM, stereo, truncated chunk, ...).
SoundClip ParseWav(std::span<const std::uint8_t> bytes, std::string_view name);
SoundClip ReadWavFile(const std::string& path);

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip);
// Throws std::runtime_error naming the file when it cannot be written.
void WriteWavFile(const SoundClip& clip, const std::string& path);

}  // namespace Vintrel::Render

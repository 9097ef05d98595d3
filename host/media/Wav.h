#pragma once
// The one RIFF/WAVE reader: the host's audio clips check their files with it and the front end
// takes its samples from it. It reads uncompressed PCM and refuses anything else with a reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vintrel::Host {

struct WavData {
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    int frameBytes = 0;  // one sample of every channel
    // The data chunk: whole frames, channels interleaved, little-endian samples (8-bit ones
    // unsigned). A view into the bytes that were read.
    std::span<const std::uint8_t> samples;

    std::size_t FrameCount() const { return samples.size() / static_cast<std::size_t>(frameBytes); }
    double Seconds() const { return static_cast<double>(FrameCount()) / sampleRate; }
};

// Reads the format and finds the samples. Throws std::runtime_error "NAME: what is wrong" (not
// RIFF/WAVE, no format or data chunk, a compressed or unusual format, a chunk that runs past the
// end, a data chunk that is not whole frames). Never reads outside `bytes`.
WavData ReadWav(std::span<const std::uint8_t> bytes, std::string_view name);
WavData ReadWav(std::string_view bytes, std::string_view name);

}  // namespace Vintrel::Host

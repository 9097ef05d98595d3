/*
 * Converts between WAV bytes and mono 16-bit clips. Decoding leaves the parsing to the host's
 * reader and then works through its raw sample bytes frame by frame; encoding writes a fixed
 * 44-byte header followed by the samples. Values wider than a byte are assembled and split with
 * shifts, low byte first as WAV requires, so the result does not depend on the machine's byte
 * order. The two file functions wrap this with reading and writing on disk.
 */
#include "render/Wav.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "host/media/Wav.h"

namespace Vintrel::Render {
namespace {

// The caller keeps at + 1 inside the span; nothing is checked here.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

SoundClip DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    const Host::WavData wav = Host::ReadWav(bytes, name);
    const std::size_t width = static_cast<std::size_t>(wav.bitsPerSample / 8);
    // The top 16 bits of a sample, signed; 8-bit samples are unsigned around 128.
    const auto sample16 = [&](std::size_t at) -> std::int32_t {
        // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        if (width == 1)
            return (static_cast<std::int32_t>(wav.samples[at]) - 128) * 256;
        // Samples are little-endian, so the top two bytes are the last two: a 24-bit sample (width
        // 3) is read from at + 1 and its lowest byte is dropped.
        return static_cast<std::int16_t>(U16(wav.samples, at + width - 2));
    };
    SoundClip clip;
    clip.sampleRate = wav.sampleRate;
    clip.samples.resize(wav.FrameCount());
    for (std::size_t f = 0; f < clip.samples.size(); ++f) {
        const std::size_t frame = f * static_cast<std::size_t>(wav.frameBytes);
        std::int64_t sum = 0;
        for (std::size_t c = 0; c < static_cast<std::size_t>(wav.channels); ++c)
            sum += sample16(frame + c * width);
        // An average of 16-bit values fits 16 bits, so the cast loses nothing. The division rounds
        // towards zero: 100 and -103 give -1.
        clip.samples[f] = static_cast<std::int16_t>(sum / wav.channels);
    }
    return clip;
}

SoundClip ReadWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open sound file");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return DecodeWav(bytes, path);
}

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size counts what follows it, the other 36 header bytes and the data: 100 samples
    // give 236.
    Put32(out, 36 + dataBytes);
    for (char c : std::string_view("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second, followed by bytes per frame and bits per sample: 22050 Hz gives 44100, 2
    // and 16.
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string_view("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, dataBytes);
    for (std::int16_t s : clip.samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

void WriteWavFile(const SoundClip& clip, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // An open that failed leaves the stream in its failed state, so this test reports that as
    // well.
    if (!out)
        throw std::runtime_error(path + ": cannot write sound file");
}

}  // namespace Vintrel::Render
